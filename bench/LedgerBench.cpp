// The three operations that grow with the ledger: the start-up load, the
// grid save and the recalculation, on 1,000 to 100,000 rows, over the real
// file system in a temporary folder (the data file written atomically, as
// the program does).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ledger/LedgerApp.h"
#include "calc/Recalculation.h"
#include "store/datafile/RowLine.h"
#include "support/FakePorts.h"

namespace hetian {
namespace {

namespace fs = std::filesystem;
using testing::FakeControl;

// A ledger of realistic rows: dates, a GBK site name, an address, amounts.
void FillGrid(RecordGrid& grid, int rows) {
    std::vector<RecordGrid::Row> all(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        RecordGrid::Row& row = all[static_cast<size_t>(r)];
        const std::string n = std::to_string(r + 1);
        row[0] = n;
        row[1] = "2026-12-30";
        row[2] = "\xD0\xC7\xBA\xD3\xD2\xBB\xBA\xC5";  // 星河一号
        row[3] = "www.site" + n + ".example.com";
        row[4] = "\xD0\xC2\xCA\xD6\xB1\xEA";  // 新手标
        row[6] = std::to_string(1000 + r % 9000);
        row[7] = std::to_string(r % 50);
        row[8] = "5";
        row[9] = "2027-01-15";
        row[10] = "30";
        row[11] = std::to_string(r % 7);
        row[13] = "2027-02-01";
        row[14] = "5";
        row[19] = "\xCA\xC7";  // 是
    }
    grid.AppendRows(std::move(all));
}

// One program instance over a data file in its own temporary folder.
class Ledger {
  public:
    explicit Ledger(const std::string& name)
        : folder_(fs::temp_directory_path() / ("hetian-bench-" + name)),
          app_(std::make_unique<LedgerApp>(
              MainControls{window_, grid_, editor_,
                           SummaryBoxes{income_, expense_, netProfit_, total_}, editMode_,
                           browseMode_, instructions_, panel_},
              Services{messages_, shell_, workers_, ui_, NativeFileSystem(), folder_})) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Started as the window starts it: a new ledger (no file yet), which
        // this run may write.
        app_->LoadOnCreate();
    }
    ~Ledger() { fs::remove_all(folder_); }
    LedgerApp& App() { return *app_; }
    // A fresh program instance over the same folder (as a restart).
    void Restart() {
        app_ = std::make_unique<LedgerApp>(
            MainControls{window_, grid_, editor_,
                         SummaryBoxes{income_, expense_, netProfit_, total_}, editMode_,
                         browseMode_, instructions_, panel_},
            Services{messages_, shell_, workers_, ui_, NativeFileSystem(), folder_});
    }
    uint64_t FileBytes() { return fs::file_size(DataFilePath(folder_)); }

  private:
    fs::path folder_;
    FakeControl window_, editor_, income_, expense_, netProfit_, total_, editMode_, browseMode_,
        instructions_, panel_;
    testing::FakeGridView grid_;
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    testing::InlineWorkers workers_;
    testing::FakeUiQueue ui_;
    std::unique_ptr<LedgerApp> app_;
};

void BM_Save(benchmark::State& state) {
    Ledger ledger("save");
    FillGrid(ledger.App().Grid(), static_cast<int>(state.range(0)));
    ledger.App().SaveData();  // the file exists: later saves replace values
    RecordGrid& grid = ledger.App().Grid();
    int round = 0;
    for (auto _ : state) {
        // Every row changed since the last save, so every line is rewritten.
        state.PauseTiming();
        const std::string mark = std::to_string(++round);
        for (int r = 0; r < grid.RowCount(); ++r) grid.SetCell(r, 13, mark);
        state.ResumeTiming();
        ledger.App().SaveData();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["file_bytes"] = static_cast<double>(ledger.FileBytes());
}

void BM_Load(benchmark::State& state) {
    Ledger ledger("load");
    FillGrid(ledger.App().Grid(), static_cast<int>(state.range(0)));
    ledger.App().SaveData();
    for (auto _ : state) {
        state.PauseTiming();
        ledger.Restart();
        state.ResumeTiming();
        ledger.App().LoadOnCreate();
        benchmark::DoNotOptimize(ledger.App().Grid().RowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Recalculate(benchmark::State& state) {
    Ledger ledger("recalc");
    FillGrid(ledger.App().Grid(), static_cast<int>(state.range(0)));
    for (auto _ : state) ledger.App().Recalculate();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Save)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recalculate)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hetian
