// The data file engine alone, on 1,000 to 100,000 row items: a grid save as
// one batch into an empty file and over a file that already holds the rows,
// and the start-up load (a snapshot, the row numbers, a read of every row).
// The in-memory file system measures the engine; one variant saves through
// the real file system in a temporary folder (written, flushed, renamed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "store/datafile/DataFile.h"
#include "support/MemoryFileSystem.h"

namespace hetian {
namespace {

namespace fs = std::filesystem;

const std::string kSection = "\xCA\xFD\xBE\xDD";  // 数据
const std::string kCount = "\xD7\xDC\xCA\xFD";    // 总数
const fs::path kMemoryPath = "/bench/data.ini";

// A realistic row line: 19 fields, each followed by "|", about 100 bytes of
// dates, a GBK site name and campaign, an address and amounts.
std::string RowLine(int32_t r, int32_t generation) {
    const std::string n = IntToText(r);
    const std::vector<std::string> fields = {
        "2026-12-30",
        "\xD0\xC7\xBA\xD3\xD2\xBB\xBA\xC5",  // 星河一号
        "www.site" + n + ".example.com",
        "\xD0\xC2\xCA\xD6\xB1\xEA",  // 新手标
        "2027-01-01",
        IntToText(1000 + (r + generation) % 9000),
        IntToText(r % 50),
        "5",
        "2027-01-15",
        "30",
        IntToText(r % 7),
        IntToText(35 + r % 50),
        "2027-02-01",
        "5",
        "10",
        IntToText(25 + r % 50),
        IntToText(60 + r % 90),
        IntToText(1060 + r % 9000),
        "\xCA\xC7",  // 是
    };
    std::string line;
    for (const std::string& field : fields) line += field + "|";
    return line;
}

// What a grid save writes: "总数", then rows 1..n.
std::vector<DataFile::Item> SaveItems(int32_t rows, int32_t generation) {
    std::vector<DataFile::Item> items;
    items.reserve(static_cast<size_t>(rows) + 1);
    items.push_back({kCount, IntToText(rows)});
    for (int32_t r = 1; r <= rows; ++r) items.push_back({IntToText(r), RowLine(r, generation)});
    return items;
}

void SetBytes(benchmark::State& state, testing::MemoryFileSystem& files) {
    std::string bytes;
    files.GetFile(kMemoryPath, bytes);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// Saves the rows over themselves, alternating two generations of values so
// that every save replaces every row.
void SaveAlternately(benchmark::State& state, DataFile& file, int32_t rows) {
    const std::vector<DataFile::Item> items[2] = {SaveItems(rows, 0), SaveItems(rows, 1)};
    file.WriteItems(kSection, items[0]);
    int generation = 0;
    for (auto _ : state) {
        generation ^= 1;
        if (!file.WriteItems(kSection, items[generation]))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows + 1));
}

void BM_SaveIntoEmptyFile(benchmark::State& state) {
    const auto rows = static_cast<int32_t>(state.range(0));
    const std::vector<DataFile::Item> items = SaveItems(rows, 0);
    testing::MemoryFileSystem files;
    DataFile file(files, kMemoryPath);
    for (auto _ : state) {
        state.PauseTiming();
        files.RemoveFile(kMemoryPath);
        state.ResumeTiming();
        if (!file.WriteItems(kSection, items))
            state.SkipWithError("save failed");
    }
    SetBytes(state, files);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}

void BM_SaveOverExistingRows(benchmark::State& state) {
    testing::MemoryFileSystem files;
    DataFile file(files, kMemoryPath);
    SaveAlternately(state, file, static_cast<int32_t>(state.range(0)));
    SetBytes(state, files);
}

void BM_LoadSnapshotAndReadEveryRow(benchmark::State& state) {
    const auto rows = static_cast<int32_t>(state.range(0));
    testing::MemoryFileSystem files;
    DataFile file(files, kMemoryPath);
    file.WriteItems(kSection, SaveItems(rows, 0));
    for (auto _ : state) {
        const DataFile::Snapshot snapshot = file.TakeSnapshot();
        const int32_t count = TextToInt(snapshot.ReadItem(kSection, kCount));
        size_t bytes = 0;
        for (int32_t r : snapshot.RowNumbers(kSection, count))
            bytes += snapshot.ReadItem(kSection, IntToText(r)).size();
        benchmark::DoNotOptimize(bytes);
    }
    SetBytes(state, files);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows));
}

void BM_SaveOverExistingRowsOnDisk(benchmark::State& state) {
    // A folder of this run's own: other runs may be going at the same time.
    const fs::path folder = fs::temp_directory_path() /
                            ("hetian-datafile-bench-" + std::to_string(std::random_device{}()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    DataFile file(NativeFileSystem(), folder / "data.ini");
    SaveAlternately(state, file, static_cast<int32_t>(state.range(0)));
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file.Path()));
    fs::remove_all(folder);
}

BENCHMARK(BM_SaveIntoEmptyFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverExistingRows)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSnapshotAndReadEveryRow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverExistingRowsOnDisk)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hetian
