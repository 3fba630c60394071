// Start-up load, the grid save and the save at close, against an in-memory
// data file: what a user sees after a start, and what the file holds after a
// save, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "store/datafile/RowLine.h"

namespace hetian::testing {
namespace {

class LoadSaveTest : public LedgerFixture {};

const std::string kDong = "\x96\x7C";  // 東

// Three rows as a save writes them: GBK, a character whose second byte is
// "|", an empty column 19.
const std::string kRow1 = "2026-01-02|\xD0\xC7\xBA\xD3|www.example.com|" + kDong +
                          "||1000|20|5||||0|||0|25|25|1025|\xCA\xC7|";
const std::string kRow2 = Bars(19);
const std::string kRow3 = "a" + Bars(18) + "b|";
const std::string kThreeRows = kHeader + Line(kCountKey, "3") + Line("1", kRow1) +
                               Line("2", kRow2) + Line("3", kRow3) + Line(kIncomeKey, "1025") +
                               Line(kExpenseKey, "20") + Line(kProfitKey, "25") +
                               Line(kSkinKey, "4");

TEST_F(LoadSaveTest, FirstStartInAnEmptyFolderShowsNothingAndCloseStoresCountZero) {
    Start();
    EXPECT_EQ(Rows(), 0);
    for (FakeControl* box : {&income_, &expense_, &netProfit_, &total_})
        EXPECT_EQ(box->GetText(), "");
    EXPECT_EQ(Stored(), "<none>") << "loading writes nothing";
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "0"));
    EXPECT_TRUE(messages_.Taken().empty());
}

TEST_F(LoadSaveTest, ThreeRowsLoadIntoTheirColumnsAndSaveBackByteForByte) {
    Store(kThreeRows);
    Start();
    ASSERT_EQ(Rows(), 3);
    const std::vector<std::string> keys = {"1", "2", "3"};
    const std::vector<std::string> lines = {kRow1, kRow2, kRow3};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cell(r, 0), keys[r]);
        const std::vector<Text> fields = ParseRowLine(lines[r]);
        for (int c = 1; c < 20; ++c) EXPECT_EQ(Cell(r, c), fields[c - 1]) << r << "," << c;
    }
    EXPECT_EQ(Cell(0, 4), kDong);
    EXPECT_EQ(Cell(2, 1), "a");
    EXPECT_EQ(Cell(2, 19), "b");
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kThreeRows);
}

TEST_F(LoadSaveTest, TotalsAreShownAsStoredWithTheProfitInBothLastBoxes) {
    Store(kHeader + Line(kIncomeKey, "12x") + Line(kExpenseKey, "-3") + Line(kProfitKey, "007"));
    Start();
    EXPECT_EQ(income_.GetText(), "12x");
    EXPECT_EQ(expense_.GetText(), "-3");
    EXPECT_EQ(netProfit_.GetText(), "007");
    EXPECT_EQ(total_.GetText(), "007");
}

TEST_F(LoadSaveTest, SkippedRowLeavesANumberingGapAndIsKeptAside) {
    const std::string row4 = "four" + Bars(19);
    const std::string twentyFields = "x|y" + Bars(19);
    const std::string before = kHeader + Line(kCountKey, "4") + Line("1", kRow1) +
                               Line("2", kRow2) + Line("3", twentyFields) + Line("4", row4);
    Store(before);
    Start();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(1, 0), "2");
    EXPECT_EQ(Cell(2, 0), "4");
    EXPECT_EQ(Cell(2, 1), "four");
    // The line that could not be shown is kept where no save overwrites it,
    // as it stood: key, "=" and value, quoted so that a read gives it whole.
    const std::string kept = kKeptHeader + Line("1", "\"3=" + twentyFields + "\"");
    EXPECT_EQ(Stored(), before + kept);
    // Another start before any save keeps it only once.
    app_.reset();
    Start();
    EXPECT_EQ(Stored(), before + kept);

    App().AddRow();
    EXPECT_EQ(Cell(3, 0), "4") << "a new row is numbered by the row count";
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "4") + Line("1", kRow1) + Line("2", kRow2) +
                            Line("3", row4) + Line("4", Bars(19)) + kept);

    // The next start shows consecutive numbers again.
    app_.reset();
    Start();
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(2, 0), "3");
    EXPECT_EQ(Cell(2, 1), "four");
}

TEST_F(LoadSaveTest, RowsBeyondTheStoredCountAndMissingKeysAreNotLoaded) {
    struct Case {
        const char* what;
        std::string count;  // "<none>": no count item
        int rows;
    };
    const std::vector<Case> cases = {
        {"no count item", "<none>", 0},
        {"count 0", "0", 0},
        {"negative", "-2", 0},
        {"not a number", "abc", 0},
        {"count 1 of 3", "1", 1},
        {"count 3", "3", 2},
        {"full-width count", "\xA3\xB3", 2},
        {"count 2^31 - 1", "2147483647", 2},
        {"count 2^32 + 3 wraps to 3", "4294967299", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows 1 and 3 stored, 2 missing.
        std::string bytes = kHeader;
        if (c.count != "<none>")
            bytes += Line(kCountKey, c.count);
        Store(bytes + Line("1", kRow1) + Line("3", kRow3));
        app_.reset();
        Start();
        ASSERT_EQ(Rows(), c.rows);
        if (c.rows == 2) {
            EXPECT_EQ(Cell(1, 0), "3");
        }
    }
}

TEST_F(LoadSaveTest, StoredValuesAreReadWholeAndTrimmedAsThePlatformDoes) {
    // A row line far beyond 10239 bytes comes back whole.
    const std::string longCell(20000, 'n');
    const std::string longRow = longCell + Bars(19);
    // Two leading blanks of field 1 do not survive the file.
    Store(kHeader + Line(kCountKey, "2") + Line("1", longRow) + Line("2", "  lead" + Bars(19)));
    Start();
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 1), longCell);
    EXPECT_EQ(Cell(1, 1), "lead");
}

TEST_F(LoadSaveTest, RowsBeyondTheCountAreKeptAndShownAtTheNextStart) {
    const std::string before =
        kHeader + Line(kCountKey, "1") + Line("1", kRow1) + Line("2", kRow2) + Line("3", kRow3);
    Store(before);
    Start();
    ASSERT_EQ(Rows(), 1) << "rows beyond the count are not loaded";
    const std::string kept =
        kKeptHeader + Line("1", "\"2=" + kRow2 + "\"") + Line("2", "\"3=" + kRow3 + "\"");
    EXPECT_EQ(Stored(), before + kept) << "but kept at once";
    Type(0, 1, "changed");
    App().SaveOnClose();
    std::string row1 = kRow1;
    row1.replace(0, row1.find('|'), "changed");
    // Their keys leave the file: the lines are in the kept section.
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "1") + Line("1", row1) + kept);
    // The next start shows them after the stored rows, and the next save
    // takes them out of the kept section.
    app_.reset();
    Start();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(1, 0), "2");
    EXPECT_EQ(Cell(2, 1), "a");
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "3") + Line("1", row1) + Line("2", kRow2) +
                            Line("3", kRow3) + kKeptHeader + Line("1", "") + Line("2", ""));
}

TEST_F(LoadSaveTest, EmptyGridSavesCountZeroAndKeepsEverythingElse) {
    Store(kHeader + Line(kIncomeKey, "9") + Line(kSkinKey, "2") + Line("1", kRow1));
    Start();
    App().SaveData();
    RunPosted();
    // Without a count, row 1 is beyond it: kept, and its key gone.
    EXPECT_EQ(Stored(), kHeader + Line(kIncomeKey, "9") + Line(kSkinKey, "2") +
                            Line(kCountKey, "0") + kKeptHeader + Line("1", "\"1=" + kRow1 + "\""));
    const auto shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "inform");
    EXPECT_EQ(shown[0].text, "\xB1\xA3\xB4\xE6\xCD\xEA\xB3\xC9");  // 保存完成
    EXPECT_EQ(shown[0].caption, "\xD0\xC5\xCF\xA2\xA3\xBA");       // 信息：
}

}  // namespace
}  // namespace hetian::testing
