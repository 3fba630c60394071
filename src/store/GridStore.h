// Loading the grid and the totals from 数据.ini, and saving the grid to it.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/RecordGrid.h"
#include "core/Text.h"
#include "store/DataFile.h"

namespace hetian {

// The stored row count text ("总数"), held from the start of the load until
// the rows are read.
Text ReadRowCountText(const DataFile::Snapshot& stored);

struct LoadedRows {
    int loaded = 0;   // rows put into the grid
    int skipped = 0;  // stored lines that were not rows (kept aside, see below)
};

// Appends the stored rows 1 to TextToInt(countText) to the grid, each with its
// key in column 0. A line that does not split into exactly 19 fields is not
// shown; its text is kept in the section "未载入的行" of the data file (once,
// however often it is loaded), so that no later save loses it. Only keys that
// exist are visited, so a huge stored count costs nothing.
LoadedRows LoadRows(const DataFile::Snapshot& stored, TextView countText, RecordGrid& grid,
                    DataFile& file);

// The three stored totals, as texts: "总收入", "支出" and "利润".
struct StoredTotals {
    Text income;
    Text expense;
    Text netProfit;
};

// The stored totals exactly as stored (the empty text for a missing key).
StoredTotals LoadTotals(const DataFile::Snapshot& stored);

// Writes the three totals in one replacement of the file; true when written.
bool StoreTotals(DataFile& file, const StoredTotals& totals);

// Writes the grid: "总数" first, then row r - 1 under the key r, in one
// replacement of the file. One save runs at a time; a second waits for the
// first. True when the file was written.
class GridSaver {
  public:
    GridSaver(DataFile& file, RecordGrid& grid) : file_(file), grid_(grid) {}
    bool SaveGrid();

  private:
    DataFile& file_;
    RecordGrid& grid_;
    std::mutex saving_;
};

}  // namespace hetian
