// Where the time of the program's start-up, save and recalculation goes
// under Wine: the model and data-file steps they are made of, each timed on
// its own over the same ledger (no window involved). It points a missed
// target at the function that costs it.
#include "Breakdown.h"

#include <memory>
#include <vector>

#include "Measure.h"
#include "core/Conversions.h"
#include "core/Texts.h"
#include "calc/Recalculation.h"
#include "store/datafile/DataFile.h"
#include "store/files/FileSystem.h"
#include "store/loadsave/GridStore.h"
#include "store/datafile/RowLine.h"
#include "LedgerFile.h"

namespace hetian::bench {

namespace {

template <typename Step>
double Time(Step step) {
    const double t0 = NowMs();
    step();
    return NowMs() - t0;
}

}  // namespace

void MeasureBreakdown(const std::filesystem::path& dataFile, Findings& f) {
    FileSystem& fs = NativeFileSystem();
    DataFile file(fs, dataFile);
    std::string bytes;
    f["bd_read_file_ms"] = Time([&] { fs.ReadAll(dataFile, bytes); });
    std::unique_ptr<DataFile::Snapshot> stored;
    f["bd_snapshot_ms"] =
        Time([&] { stored = std::make_unique<DataFile::Snapshot>(file.TakeSnapshot()); });
    RecordGrid grid;
    f["bd_load_rows_ms"] = Time([&] {
        LoadRows(*stored, stored->ReadItem(texts::kSection, texts::kKeyCount), grid, file);
    });
    const int rows = grid.RowCount();
    f["bd_get_rows_ms"] = Time([&] {
        for (int r = 0; r < rows; ++r) grid.GetRow(r);
    });
    // The recalculation's five writes per row, through the model alone.
    std::vector<RecordGrid::Row> derived(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        derived[static_cast<size_t>(r)] = grid.GetRow(r);
        FillDerivedColumns(derived[static_cast<size_t>(r)]);
    }
    f["bd_set_cells_ms"] = Time([&] {
        for (int r = 0; r < rows; ++r)
            for (int c : {column::kReferralProfit, column::kReferralCost, column::kProfit,
                          column::kNetProfit, column::kTotal})
                grid.SetCell(r, c, derived[static_cast<size_t>(r)][c]);
    });
    // The save's lines and its one batch write (every line changed).
    std::vector<DataFile::Item> items;
    f["bd_save_items_ms"] = Time([&] {
        items.push_back({texts::kKeyCount, IntToText(static_cast<int32_t>(rows))});
        for (int r = 0; r < rows; ++r)
            items.push_back(
                {IntToText(static_cast<int32_t>(r + 1)), FormatRowLine(grid.GetRow(r))});
    });
    f["bd_write_items_ms"] = Time([&] { file.WriteItems(texts::kSection, items); });
    std::string written;
    fs.ReadAll(dataFile, written);
    const std::filesystem::path copy = dataFile.parent_path() / L"replace-probe.ini";
    f["bd_replace_file_ms"] = Time([&] { fs.ReplaceAtomically(copy, written); });
    // The whole recalculation over the model, and storing its totals.
    f["bd_recalculate_model_ms"] = Time([&] {
        const Recalculated result = RecalculateAll(grid);
        StoreTotals(file, {result.totals.income.ToText(), result.totals.expense.ToText(),
                           result.totals.netProfit.ToText()});
    });
}

}  // namespace hetian::bench
