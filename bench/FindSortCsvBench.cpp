// The find, the sort and the CSV files as they grow with the ledger, at 1,000
// to 100,000 rows: a find that matches nothing (every cell of every row is
// looked at), the sort of a text column and of an amount column (the keys and
// the stable sort, without the undo step), and the CSV export and import
// (bytes in memory).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ledger/FindText.h"
#include "ledger/SortRows.h"
#include "ports/CollationPort.h"
#include "store/csv/CsvExport.h"
#include "store/backups/BackupRows.h"
#include "store/csv/CsvImport.h"
#include "store/datafile/DataFile.h"
#include "store/loadsave/GridStore.h"
#include "support/MemoryFileSystem.h"

namespace hetian {
namespace {

void FillLedger(RecordGrid& grid, int rows) {
    std::vector<RecordGrid::Row> all(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        RecordGrid::Row& row = all[static_cast<size_t>(r)];
        const std::string n = std::to_string(r + 1);
        row[0] = n;
        row[1] = "2026-12-" + std::to_string(1 + r % 28);
        row[2] = "\xD0\xC7\xBA\xD3" + std::to_string(r % 997);  // 星河NNN
        row[3] = "www.site" + n + ".example.com";
        row[4] = "\xD0\xC2\xCA\xD6\xB1\xEA, \"首投\"";  // 新手标
        row[6] = std::to_string(1000 + (r * 7919) % 9000);
        row[7] = std::to_string(r % 50);
        row[9] = "2027-01-15";
        row[19] = "\xCA\xC7";  // 是
    }
    grid.AppendRows(std::move(all));
}

void BM_FindNothing(benchmark::State& state) {
    RecordGrid grid;
    FillLedger(grid, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CellPosition found;
        // ASCII letters folded, a GBK character at the end: no cell holds it.
        benchmark::DoNotOptimize(FindCell(grid, "Example.COM\xD6\xD0", {0, 0}, true, found));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindNothing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SortColumn(benchmark::State& state, int column) {
    RecordGrid grid;
    FillLedger(grid, static_cast<int>(state.range(0)));
    std::vector<Text> cells;
    for (int r = 0; r < grid.RowCount(); ++r) cells.push_back(grid.GetCell(r, column));
    GbkByteCollation collation;
    for (auto _ : state) benchmark::DoNotOptimize(SortedOrder(cells, {column, false}, collation));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_SortTextColumn(benchmark::State& state) {
    SortColumn(state, 2);
}
void BM_SortAmountColumn(benchmark::State& state) {
    SortColumn(state, 6);
}
BENCHMARK(BM_SortTextColumn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAmountColumn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
    RecordGrid grid;
    FillLedger(grid, static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) bytes = LedgerToCsv(grid).size();
    state.counters["csv_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportCsv)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportCsv(benchmark::State& state) {
    RecordGrid grid;
    FillLedger(grid, static_cast<int>(state.range(0)));
    const std::string csv = LedgerToCsv(grid);
    for (auto _ : state) benchmark::DoNotOptimize(ReadLedgerCsv(csv).rows.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportCsv)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the backup list reads for its row counts: one backup of the ledger
// (the list reads up to 30 of them).
void BM_BackupRowCount(benchmark::State& state) {
    testing::MemoryFileSystem files;
    DataFile file(files, "/app/backup.ini");
    RecordGrid grid;
    FillLedger(grid, static_cast<int>(state.range(0)));
    GridSaver saver(file, grid);
    saver.SaveGrid();
    for (auto _ : state) benchmark::DoNotOptimize(CountBackupRows(files, "/app/backup.ini"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BackupRowCount)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hetian
