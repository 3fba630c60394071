// The UI thread firing add-row, save, recalculate and cell edits as fast as
// impatient clicks and a typing user would, while the workers they start run
// at once on their threads. Every file the program writes is
// checked as it is written: it parses, each row line has 19 fields, and no
// line holds cells of two rows. The seed is printed so a failure can be
// replayed (HETIAN_STRESS_SEED).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/Conversions.h"
#include "core/Texts.h"
#include "store/datafile/RowLine.h"

namespace hetian::testing {
namespace {

// The text an edit puts into cell (row, column): names both, so a line that
// mixes two rows or shifts a field shows it.
std::string Token(int row, int column) {
    return "r" + std::to_string(row) + "c" + std::to_string(column);
}

// Columns the recalculation leaves alone (it rewrites 12, 15, 16, 17, 18).
const std::vector<int> kEditable = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 19};

// Checks each file as it replaces the old one.
class CheckingFileSystem : public MemoryFileSystem {
  public:
    bool Replace(const std::filesystem::path& path, const PieceSource& source,
                 const std::string_view* current) override {
        std::string bytes;
        if (!source([&bytes](std::string_view piece) {
                bytes.append(piece);
                return true;
            }))
            return false;
        Check(bytes);
        return MemoryFileSystem::Replace(
            path, [&bytes](const PieceSink& sink) { return sink(bytes); }, current);
    }

    std::vector<std::string> Problems() {
        std::lock_guard<std::mutex> lock(mutex_);
        return problems_;
    }
    int Checked() const { return checked_; }

  private:
    void Problem(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (problems_.size() < 20)
            problems_.push_back(what);
    }

    // Parses the file by the layout the program writes: one header, then
    // key=value lines, each ended by CR LF.
    void Check(const std::string& bytes) {
        ++checked_;
        if (bytes.compare(0, kHeader.size(), kHeader) != 0)
            return Problem("no [数据] header first");
        std::map<std::string, std::string> items;
        size_t at = kHeader.size();
        while (at < bytes.size()) {
            const size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos)
                return Problem("a line without CR LF");
            const std::string line = bytes.substr(at, end - at);
            at = end + 2;
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                return Problem("a line without '=': " + line);
            if (!items.emplace(line.substr(0, eq), line.substr(eq + 1)).second)
                return Problem("a key twice: " + line.substr(0, eq));
        }
        const auto count = items.find(kCountKey);
        if (count == items.end())
            return;  // only totals so far
        const int rows = TextToInt(count->second);
        // Every row line, also those beyond the count (a row appended while
        // a save ran is written after it).
        for (const auto& [key, value] : items) {
            const int r = TextToInt(key);
            if (IntToText(r) != key || r < 1)
                continue;  // not a row key
            const std::vector<Text> fields = ParseRowLine(value);
            if (fields.size() != 19u) {
                Problem("row " + key + " has " + std::to_string(fields.size()) + " fields");
                continue;
            }
            for (int c : kEditable) {
                const Text& field = fields[static_cast<size_t>(c - 1)];
                if (!field.empty() && field != Token(r - 1, c))
                    Problem("row " + key + " column " + std::to_string(c) + " holds " + field);
            }
        }
        for (int r = 1; r <= rows; ++r)
            if (items.count(IntToText(r)) == 0)
                Problem("row " + std::to_string(r) + " missing below the count");
    }

    std::mutex mutex_;
    std::vector<std::string> problems_;
    std::atomic<int> checked_{0};
};

unsigned Seed() {
    if (const char* text = std::getenv("HETIAN_STRESS_SEED"))
        return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    return 20261230u;
}

TEST(StressTest, ConcurrentCommandsAndEditsAlwaysLeaveAWholeFile) {
    const unsigned seed = Seed();
    std::cout << "stress seed " << seed << " (HETIAN_STRESS_SEED to replay)\n";
    FakeControl window, editor, income, expense, netProfit, total, editMode, browseMode,
        instructions, panel;
    FakeGridView gridView;
    FakeMessages messages;
    FakeShell shell;
    ThreadWorkers workers;
    FakeUiQueue ui;
    CheckingFileSystem files;
    MemoryFolders folders(files);
    Services services{messages, shell, workers, ui, files, "/stress"};
    services.folders = &folders;
    LedgerApp app(
        MainControls{window, gridView, editor, SummaryBoxes{income, expense, netProfit, total},
                     editMode, browseMode, instructions, panel},
        services);
    // The hidden column shown, so that every column can be typed into.
    gridView.widths[5] = 60;
    app.LoadOnCreate();

    constexpr int kActions = 1200;
    std::mt19937 random(seed);
    for (int i = 0; i < kActions; ++i) {
        const unsigned action = random() % 10;
        if (action < 3) {
            app.AddRow();
        } else if (action < 5) {
            app.SaveData();
        } else if (action < 6) {
            app.Recalculate();
        } else {
            // A typed cell: a row and a column of the row it names.
            const int rows = app.View().RowCount();
            if (rows == 0)
                continue;
            const int row = static_cast<int>(random() % static_cast<unsigned>(rows));
            const int column = kEditable[random() % kEditable.size()];
            app.GoToCell({row, column});
            app.EditCurrentCell();
            editor.SetText(Token(row, column));
            app.CommitEdit();
        }
        // Between two clicks the UI thread runs what the workers handed it.
        ui.Drain();
    }
    workers.Join();

    app.BeginClosing();
    ASSERT_FALSE(app.WorkersRunning());
    ASSERT_TRUE(app.SaveBeforeClose());
    EXPECT_GT(files.Checked(), 0);
    for (const std::string& problem : files.Problems()) ADD_FAILURE() << problem;

    // After the last save "总数" counts exactly the grid's rows.
    DataFile file(files, DataFilePath("/stress"));
    const int rows = app.View().RowCount();
    EXPECT_EQ(file.ReadItem(texts::kSection, kCountKey), IntToText(rows));
    for (int r = 0; r < rows; ++r) {
        const RecordGrid::Row row = app.View().Row(r);
        EXPECT_EQ(file.ReadItem(texts::kSection, IntToText(r + 1)), FormatRowLine(row))
            << "row " << r + 1;
    }
    for (const auto& shown : messages.Taken()) EXPECT_EQ(shown.kind, "inform");
}

}  // namespace
}  // namespace hetian::testing
