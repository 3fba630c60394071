// Every stored line survives: a row line the grid cannot show (not 19
// fields, or beyond the stored count) is kept in "未载入的行" as its exact
// bytes, each occurrence once however often the file is started, also when
// the write at start fails; a kept line that reads as a row comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/Texts.h"
#include "store/datafile/KeptLines.h"

namespace hetian::testing {
namespace {

const std::string kRow = "r" + Bars(19);  // a whole row line's value

class KeptLinesTest : public LedgerFixture {
  protected:
    // The lines the kept section of the stored file holds, decoded, in key
    // order; emptied keys left out.
    std::vector<std::string> KeptLines() {
        DataFile file(files_, DataPath());
        const DataFile::Snapshot stored = file.TakeSnapshot();
        std::vector<std::string> lines;
        for (int32_t n :
             stored.RowNumbers(texts::kKeptRowsSection, std::numeric_limits<int32_t>::max())) {
            const Text value = stored.ReadItem(texts::kKeptRowsSection, std::to_string(n));
            if (!value.empty())
                lines.push_back(DecodeKeptLine(value));
        }
        return lines;
    }
    void Restart() {
        app_.reset();
        Start();
    }
};

TEST_F(KeptLinesTest, EachSkippedLineIsKeptAsItsExactBytesOnceHoweverOftenStarted) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;  // row lines of [数据] that cannot be shown
    };
    const std::vector<Case> cases = {
        {"two values alike are two lines", {"1=bad|x", "2=bad|x"}},
        {"blanks and quotes around the value", {"1=  \"x|y\"  "}},
        {"a NUL byte and what follows it", {std::string("1=a\0b|c", 7)}},
        {"backslashes before 0 and before a backslash", {"1=\\0\\\\x|\\"}},
        {"quotes doubled at both ends", {"1=\"\"q|" + Bars(5) + "\"\""}},
        {"blanks around the key", {" 1 =one|two"}},
        {"a GBK character whose second byte is a backslash", {"1=\x95\x5C|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files_ = MemoryFileSystem();
        std::string bytes = kHeader + Line(kCountKey, std::to_string(c.lines.size()));
        for (const std::string& line : c.lines) bytes += line + "\r\n";
        Store(bytes);
        Restart();
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(KeptLines(), c.lines) << "kept at the first start";
        Restart();
        Restart();
        EXPECT_EQ(KeptLines(), c.lines) << "and not again at later starts";
        App().SaveOnClose();
        Restart();
        App().SaveOnClose();
        EXPECT_EQ(KeptLines(), c.lines) << "and through saves";
    }
}

TEST_F(KeptLinesTest, KeptValueFormatIsQuotedWithNulAndBackslashEscapes) {
    const std::string line("1= a\0\\0\\x", 9);
    EXPECT_EQ(EncodeKeptLine(line), "\"1= a\\0\\\\0\\x\"");
    EXPECT_EQ(DecodeKeptLine("1= a\\0\\\\0\\x"), line);
    // A value typed by hand without escapes is taken as it stands.
    EXPECT_EQ(DecodeKeptLine("5=a|b\\c"), "5=a|b\\c");
}

TEST_F(KeptLinesTest, AFailedWriteAtStartWaitsInMemoryForTheNextSave) {
    // Rows 2 and 4 cannot be shown and row 5 is beyond the count; rows 1 and
    // 3 can. The old fault: the save wrote row 3's line over key 2 and row
    // 2's line was gone.
    const std::vector<std::string> bad = {"2=only|three|fields", "4=x", "5=beyond|the|count"};
    Store(kHeader + Line(kCountKey, "4") + Line("1", kRow) + bad[0] + "\r\n" +
          Line("3", "c" + Bars(19)) + bad[1] + "\r\n" + bad[2] + "\r\n");
    files_.SetFolderReadOnly(kFolder);
    Start();
    ASSERT_EQ(Rows(), 2);
    EXPECT_TRUE(KeptLines().empty()) << "the folder refused the write";
    files_.SetFolderReadOnly(kFolder, false);
    App().SaveOnClose();
    EXPECT_EQ(KeptLines(), bad) << "each line once, in order";
    // They are in the file now: the next start does not keep them again.
    Restart();
    App().SaveOnClose();
    EXPECT_EQ(KeptLines(), bad);
}

TEST_F(KeptLinesTest, AFailedFirstSaveKeepsTheWorkForTheSaveAfterIt) {
    const std::string bad = "1=x|y";
    Store(kHeader + Line(kCountKey, "1") + bad + "\r\n");
    files_.FailReplaces(true);
    Start();
    App().SaveData();
    RunPosted();
    files_.FailReplaces(false);
    App().SaveOnClose();
    EXPECT_EQ(KeptLines(), std::vector<std::string>{bad});
}

TEST_F(KeptLinesTest, RowsBeyondTheCountAreKeptAndNoSaveWritesOverThem) {
    struct Case {
        const char* what;
        std::string count;
        int shown;  // rows shown at the first start
    };
    const std::vector<Case> cases = {
        {"count not a number", "abc", 0},
        {"negative count", "-5", 0},
        {"count below the stored rows", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files_ = MemoryFileSystem();
        const std::string row2 = "2=two" + Bars(19);
        const std::string row3 = "3=three" + Bars(19);
        Store(kHeader + Line(kCountKey, c.count) + Line("1", "one" + Bars(19)) + row2 + "\r\n" +
              row3 + "\r\n");
        Restart();
        ASSERT_EQ(Rows(), c.shown);
        App().AddRow();  // the next save writes key 1 (and 2) anew
        App().SaveOnClose();
        std::vector<std::string> kept = KeptLines();
        ASSERT_GE(kept.size(), 2u);
        EXPECT_EQ(kept[kept.size() - 2], row2);
        EXPECT_EQ(kept[kept.size() - 1], row3);
        // The next start shows every stored row: none was lost.
        Restart();
        std::vector<Text> firstCells;
        for (int r = 0; r < Rows(); ++r) firstCells.push_back(Cell(r, 1));
        for (const char* want : {"one", "two", "three"})
            EXPECT_NE(std::find(firstCells.begin(), firstCells.end(), want), firstCells.end())
                << want;
    }
}

TEST_F(KeptLinesTest, AKeptLineMendedByHandLoadsAtTheEndAndLeavesTheSection) {
    // The user mended the kept line into a whole row, with and without the
    // quotes the program writes.
    Store(kHeader + Line(kCountKey, "1") + Line("1", kRow) + kKeptHeader +
          Line("1", "\"7=mended" + Bars(19) + "\"") + Line("2", "8=by hand" + Bars(19)) +
          Line("3", "\"9=still|bad\"") +
          // A value kept by an older version (no key): it stays kept even
          // where the text after an "=" would read as a row.
          Line("4", "a|b=" + Bars(19)));
    Start();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(1, 0), "2") << "numbered after the stored rows";
    EXPECT_EQ(Cell(1, 1), "mended");
    EXPECT_EQ(Cell(2, 1), "by hand");
    App().SaveOnClose();
    EXPECT_EQ(KeptLines(), (std::vector<std::string>{"9=still|bad", "a|b=" + Bars(19)}));
    Restart();
    EXPECT_EQ(Rows(), 3) << "loaded once, from the rows now";
}

}  // namespace
}  // namespace hetian::testing
