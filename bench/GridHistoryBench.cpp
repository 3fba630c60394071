// Row changes at scale and their undo: deleting every one of 100,000 rows
// and undoing it, and pasting 10,000 tab-separated rows from the current
// cell (every row appended) and undoing that, through the edit commands as
// the menu runs them. The counters give the history's bytes after the step.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/CellEditor.h"
#include "editor/GridCursor.h"
#include "editor/History.h"
#include "ledger/EditCommands.h"
#include "support/FakePorts.h"

namespace hetian {
namespace {

using testing::FakeControl;
using testing::FakeGridView;
using testing::FakeMessages;

// The resident memory of this process, in MB (Linux).
double ResidentMB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void FillRows(RecordGrid& grid, int rows) {
    std::vector<RecordGrid::Row> all(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        RecordGrid::Row& row = all[static_cast<size_t>(r)];
        const std::string n = std::to_string(r + 1);
        row[0] = n;
        row[1] = "2026-12-30";
        row[2] = "\xD0\xC7\xBA\xD3\xD2\xBB\xBA\xC5";  // 星河一号
        row[3] = "www.site" + n + ".example.com";
        row[6] = std::to_string(1000 + r % 9000);
        row[7] = std::to_string(r % 50);
        row[19] = "\xCA\xC7";  // 是
    }
    grid.AppendRows(std::move(all));
}

// The edit commands over a grid, without a window.
struct Rows {
    RecordGrid grid;
    FakeGridView view;
    FakeControl editBox;
    CellEditor editor;
    GridCursor cursor;
    GridHistory history;
    FakeMessages messages;
    GbkByteCollation collation;
    EditCommands commands{
        EditCommandParts{grid, view, editor, cursor, history, messages, collation, {}}};
    Rows() {
        editor.Bind({grid, view}, editBox);
        editor.SetHistory(&history, &messages);
        cursor.Bind({grid, view}, editor);
    }
};

void BM_DeleteAllRowsAndUndo(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    size_t historyBytes = 0;
    double filled = 0, deleted = 0, undone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rows r;
        FillRows(r.grid, rows);
        r.view.selected = {{0, rows - 1}};
        filled = ResidentMB();
        state.ResumeTiming();
        r.commands.DeleteSelected();
        state.PauseTiming();
        deleted = ResidentMB();
        state.ResumeTiming();
        historyBytes = r.history.Bytes();
        r.commands.Undo();
        state.PauseTiming();
        undone = ResidentMB();
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.grid.RowCount());
    }
    state.counters["history_MB"] = static_cast<double>(historyBytes) / (1 << 20);
    // Resident memory with the rows in the grid, with them in the history,
    // and back in the grid: the rows move, they are never copied.
    state.counters["rss_filled_MB"] = filled;
    state.counters["rss_deleted_MB"] = deleted;
    state.counters["rss_undone_MB"] = undone;
}
BENCHMARK(BM_DeleteAllRowsAndUndo)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PasteRowsAndUndo(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::string text;
    for (int r = 0; r < rows; ++r)
        text += "2027-01-" + std::to_string(r % 28 + 1) + "\tsite" + std::to_string(r) +
                "\twww.example.com/" + std::to_string(r) + "\t\t\t" + std::to_string(500 + r) +
                "\r\n";
    size_t historyBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rows r;
        FillRows(r.grid, 10);
        r.cursor.SetCurrent({9, 1});
        state.ResumeTiming();
        r.commands.PasteText(text);
        historyBytes = r.history.Bytes();
        r.commands.Undo();
        benchmark::DoNotOptimize(r.grid.RowCount());
    }
    state.counters["history_MB"] = static_cast<double>(historyBytes) / (1 << 20);
}
BENCHMARK(BM_PasteRowsAndUndo)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hetian
