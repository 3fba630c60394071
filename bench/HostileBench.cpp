// The start-up load of hostile data files against the plain files of the same
// size, through LedgerApp over in-memory ports (the load the window's
// "created" event runs: snapshot, rows, rows kept aside, totals):
//  - 100,000 row keys k*2^18+j, j < 27, of nine digits (crafted to fall on
//    27 slots of a table indexed by a key's value) against 100,000 other keys that are not rows
//    either, and against the keys 1..100,000 (which all load);
//  - 7,000 and 70,000 sections before a ledger of three rows, against the
//    ledger alone;
//  - a stored 利润 of 256 KB against one of three digits.
// Each pair is expected to come out alike (within 2x): the load is linear in
// the file, whatever its names and lengths.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ledger/LedgerApp.h"
#include "support/FakePorts.h"
#include "support/MemoryFileSystem.h"

namespace hetian {
namespace {

using testing::FakeControl;

const std::string kSection = "[\xCA\xFD\xBE\xDD]\r\n";  // [数据]
const std::string kCount = "\xD7\xDC\xCA\xFD";          // 总数
const std::string kProfit = "\xC0\xFB\xC8\xF3";         // 利润

std::string Row(int64_t i) {
    return "2026-12-30|\xD0\xC7\xBA\xD3|www.site" + std::to_string(i) +
           ".example.com|\xD0\xC2\xCA\xD6\xB1\xEA||1000|20|5|2027-01-15|30|3||2027-02-01|5|||||"
           "\xCA\xC7|";
}

enum class Keys {
    InOrder,  // 1..rows: every row loads
    Unused,   // rows+1..2*rows: none is looked for, none loads
    Crafted,  // k*2^18+j: none loads either
};

// 总数 = rows and that many row lines, under the given keys.
std::string Rows(int rows, Keys keys) {
    std::string bytes = kSection + kCount + "=" + std::to_string(rows) + "\r\n";
    for (int i = 0; i < rows; ++i) {
        const int64_t key = keys == Keys::Crafted
                                ? (int64_t{i} / 27 + 1) * (int64_t{1} << 18) + i % 27
                            : keys == Keys::Unused ? int64_t{rows} + i + 1
                                                   : i + 1;
        bytes += std::to_string(key) + "=" + Row(i) + "\r\n";
    }
    return bytes;
}

std::string SmallLedger(const std::string& profit) {
    return kSection + kCount + "=3\r\n1=" + Row(1) + "\r\n2=" + Row(2) + "\r\n3=" + Row(3) +
           "\r\n" + kProfit + "=" + profit + "\r\n";
}

std::string Sections(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "[s" + std::to_string(i) + "]\r\nk=v\r\n";
    return bytes;
}

// One program instance over in-memory controls and files.
struct Instance {
    Instance(const std::string& bytes, const char* folder)
        : app(MainControls{window, grid, editor, SummaryBoxes{income, expense, netProfit, total},
                           editMode, browseMode, instructions, panel},
              Services{messages, shell, workers, ui, files, folder}) {
        files.SetFile(DataFilePath(folder), bytes);
    }
    testing::MemoryFileSystem files;
    FakeControl window, editor, income, expense, netProfit, total, editMode, browseMode,
        instructions, panel;
    testing::FakeGridView grid;
    testing::FakeMessages messages;
    testing::FakeShell shell;
    testing::InlineWorkers workers;
    testing::FakeUiQueue ui;
    LedgerApp app;
};

// Starts a program instance on the bytes, as the window does, once per
// iteration; the bytes are put in place and the last instance taken down
// untimed.
void StartOn(benchmark::State& state, const std::string& bytes) {
    std::unique_ptr<Instance> instance;
    for (auto _ : state) {
        state.PauseTiming();
        instance.reset();
        instance = std::make_unique<Instance>(bytes, "/bench");
        state.ResumeTiming();
        instance->app.LoadOnCreate();
        benchmark::DoNotOptimize(instance->app.View().RowCount());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_StartRowKeysInOrder(benchmark::State& state) {
    StartOn(state, Rows(static_cast<int>(state.range(0)), Keys::InOrder));
}
void BM_StartRowKeysUnused(benchmark::State& state) {
    StartOn(state, Rows(static_cast<int>(state.range(0)), Keys::Unused));
}
void BM_StartRowKeysCrafted(benchmark::State& state) {
    StartOn(state, Rows(static_cast<int>(state.range(0)), Keys::Crafted));
}
void BM_StartLedgerAlone(benchmark::State& state) {
    StartOn(state, SmallLedger("25"));
}
void BM_StartAfterSections(benchmark::State& state) {
    StartOn(state, Sections(static_cast<int>(state.range(0))) + SmallLedger("25"));
}
void BM_StartWithLongTotal(benchmark::State& state) {
    StartOn(state, SmallLedger(std::string(static_cast<size_t>(state.range(0)), '9')));
}

BENCHMARK(BM_StartRowKeysInOrder)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartRowKeysUnused)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartRowKeysCrafted)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartLedgerAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAfterSections)->Arg(7000)->Arg(70000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWithLongTotal)->Arg(3)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hetian
