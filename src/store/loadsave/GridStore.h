// Loading the grid and the totals from 数据.ini, and saving the grid to it.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/RecordGrid.h"
#include "core/Text.h"
#include "store/datafile/DataFile.h"

namespace hetian {

// The stored row count text ("总数"), held from the start of the load until
// the rows are read.
Text ReadRowCountText(const DataFile::Snapshot& stored);

struct LoadedRows {
    int loaded = 0;          // rows put into the grid
    int skipped = 0;         // stored lines that were not rows (kept aside, see below)
    int beyond = 0;          // non-empty row lines beyond the stored count (kept aside)
    int fromKept = 0;        // kept lines that now read as rows, loaded at the end
    int newlyKept = 0;       // lines added to the kept section by this load
    bool keptStored = true;  // false: they wait in memory for the next save
};

// What a save must do besides writing the rows, so that no stored line is
// lost: lines to add to the kept section (their write at start failed), kept
// lines that loaded as rows (they leave the section), and the row keys the
// file has beyond the rows written (removed, as their lines are kept or
// loaded; a later start would otherwise keep or load them again).
struct KeptRowsWork {
    std::vector<DataFile::Item> toKeep;
    std::vector<Text> toClear;
    std::vector<int32_t> rowKeysOnDisk;  // as the load found them, ascending
    int32_t rowsWritten = 0;             // keys 1..this written by the last save
};

// Appends the stored rows 1 to TextToInt(countText) to the grid, each with its
// key in column 0. Every other line of a row key in the section is kept in
// the section "未载入的行" as its exact bytes (KeptLines.h): one that does not
// split into exactly 19 fields, and one beyond the stored count. Each such
// line is kept once however often the file is loaded (a line kept already is
// not added again; two alike are two). A kept line that reads as a whole row
// is appended to the grid after the stored rows, and leaves the kept section
// at the next save (`work`). Lines to keep are written at once; if that
// fails they wait in `work` for the next save. Only keys that exist are
// visited, so a huge stored count costs nothing. The snapshot is let go of
// before the write (it is freed there when the caller passed it over with
// std::move).
LoadedRows LoadRows(DataFile::Snapshot stored, TextView countText, RecordGrid& grid, DataFile& file,
                    KeptRowsWork* work = nullptr);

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
// The three totals go back into a data file deleted while the program runs
// (DataFile::KeepAcrossDeletion); before the start-up snapshot.
void KeepTotalsAcrossDeletion(DataFile& file);

// Writes the grid: "总数" first, then row r - 1 under the key r, in one
// replacement of the file. One save runs at a time; a second waits for the
// first. True when the file was written.
class GridSaver {
  public:
    GridSaver(DataFile& file, RecordGrid& grid) : file_(file), grid_(grid) {}
    bool SaveGrid();

    // The load's work for the saves (see KeptRowsWork); kept until a save
    // has written it.
    KeptRowsWork& KeptWork() { return kept_; }

  private:
    DataFile& file_;
    RecordGrid& grid_;
    std::mutex saving_;
    KeptRowsWork kept_;
};

}  // namespace hetian
