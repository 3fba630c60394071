// The start-up load, the first save, an autosave, the totals and the close,
// cut short at every one of their file operations: by a power cut (nothing
// after it reaches the disk; the program is gone) and by failures the
// program lives through (that operation and all after it fail, or that one
// alone). After
// either, the data file is the old bytes or bytes a completed save wrote,
// never torn, never missing; and a start on what the disk holds finds every
// stored line again, as a row or in the kept section.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/Texts.h"
#include "store/datafile/KeptLines.h"

namespace hetian::testing {
namespace {

using namespace std::chrono_literals;

// Rows whose derived columns (12, 15..18) hold what the recalculation
// gives them, so the run's 重新计算 leaves their values as stored.
std::string RowOf(const std::string& first) {
    std::string line;
    for (int field = 1; field <= 19; ++field) {
        if (field == 1)
            line += first;
        else if (field == 12 || (field >= 15 && field <= 18))
            line += "0";
        line += "|";
    }
    return line;
}
const std::string kRow1 = RowOf("one");
const std::string kRow3 = RowOf("three");
const std::string kBad = "bad|line";
// A start-up load that writes (a line to keep, a row beyond the count), and
// a file that every later step changes.
const std::string kStored = kHeader + Line(kCountKey, "2") + Line("1", kRow1) + Line("2", kBad) +
                            Line("3", kRow3) + Line(kSkinKey, "1");
const std::vector<std::string> kStoredValues = {kRow1, kBad, kRow3};

class PowerCutTest : public LedgerFixture {
  protected:
    // The program's life, as far as the file layer lets it get.
    void Run() {
        messages_.answer = false;  // a failed close keeps the window
        if (!App().LoadOnCreate())
            return;  // 退出: the default answer of the start-up question
        App().AddRow();
        const int row = Rows() - 1;
        Type(row, 1, "typed");
        App().SaveData();
        RunPosted();
        Type(row, 2, "later");
        const auto start = AutosavePolicy::Clock::now();
        for (auto t = 0ms; t <= 6000ms; t += 500ms) {
            App().OnAutosaveTick(start + t);
            RunPosted();
        }
        App().Recalculate();
        RunPosted();
        App().BeginClosing();
        App().SaveBeforeClose();
        app_.reset();
    }
    int Operations() const { return files_.ReadCount() + files_.ReplaceCount(); }

    // What a start on `disk` shows and keeps: the row values (cells 1..19
    // joined as stored) and the kept lines' values.
    std::multiset<std::string> ValuesAfterRestart(const MemoryFileSystem& disk) {
        files_ = disk;
        files_.CutPowerAtOperation(0);
        files_.FailFromOperation(0);
        files_.FailOnlyOperation(0);
        files_.FailReplaces(false);
        app_.reset();
        messages_.choices.clear();
        EXPECT_TRUE(App().LoadOnCreate());
        std::multiset<std::string> values;
        for (int r = 0; r < Rows(); ++r) {
            // Cells 1..19 each followed by "|", as a row line stores them.
            const RecordGrid::Row row = App().View().Row(r);
            Text joined;
            for (int c = 1; c < RecordGrid::kColumns; ++c) joined += row[c] + "|";
            values.insert(joined);
        }
        DataFile file(files_, DataPath());
        const DataFile::Snapshot stored = file.TakeSnapshot();
        for (int32_t n :
             stored.RowNumbers(texts::kKeptRowsSection, std::numeric_limits<int32_t>::max())) {
            const std::string line =
                DecodeKeptLine(stored.ReadItem(texts::kKeptRowsSection, std::to_string(n)));
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                values.insert(line.substr(equals + 1));
        }
        app_.reset();
        return values;
    }

    void ExpectNothingLost(const MemoryFileSystem& disk, const std::vector<std::string>& written) {
        std::string now;
        ASSERT_TRUE(disk.GetFile(DataPath(), now)) << "never missing";
        std::vector<std::string> allowed = written;
        allowed.push_back(kStored);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end())
            << "the old bytes or a whole save's, never torn";
        const std::multiset<std::string> values = ValuesAfterRestart(disk);
        for (const std::string& value : kStoredValues)
            EXPECT_NE(values.count(value), 0u) << "lost: " << value;
    }
};

TEST_F(PowerCutTest, ACutAtAnyOperationLosesNoStoredLine) {
    Store(kStored);
    Run();
    const int total = Operations();
    ASSERT_GE(total, 8) << "the run reads and writes at every step";
    for (int n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE("power cut at operation " + std::to_string(n) + " of " +
                     std::to_string(total));
        files_ = MemoryFileSystem();
        messages_.choices.clear();
        Store(kStored);
        files_.CutPowerAtOperation(n);
        Run();
        // The program is gone; the disk holds what completed operations
        // wrote (and maybe a temporary file of the one that was cut).
        const MemoryFileSystem disk = files_;
        ExpectNothingLost(disk, disk.Versions(DataPath()));
    }
}

TEST_F(PowerCutTest, AFailureFromAnyOperationOnLosesNoStoredLine) {
    Store(kStored);
    Run();
    const int total = Operations();
    for (int n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE("failing from operation " + std::to_string(n) + " of " +
                     std::to_string(total));
        files_ = MemoryFileSystem();
        Store(kStored);
        files_.FailFromOperation(n);
        Run();
        const MemoryFileSystem disk = files_;
        ExpectNothingLost(disk, disk.Versions(DataPath()));
    }
}

TEST_F(PowerCutTest, OneFailedOperationAnywhereLosesNoStoredLine) {
    Store(kStored);
    Run();
    const int total = Operations();
    for (int n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE("only operation " + std::to_string(n) + " of " + std::to_string(total) +
                     " fails");
        files_ = MemoryFileSystem();
        Store(kStored);
        files_.FailOnlyOperation(n);
        Run();
        const MemoryFileSystem disk = files_;
        ExpectNothingLost(disk, disk.Versions(DataPath()));
    }
}

}  // namespace
}  // namespace hetian::testing
