// RecordGrid: the grid's contents, rows of 20 GBK cells, the single source of
// truth that the list view shows. Every operation is whole under one mutex,
// and no lock is held between operations, so any thread may call them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/Text.h"

namespace hetian {

class RecordGrid {
  public:
    static constexpr int kColumns = 20;
    using Row = std::array<Text, kColumns>;

    // What changed, for the view: Cells (some cell texts), Rows (the row count).
    enum class Change { Cells, Rows };
    using Listener = std::function<void(Change)>;

    int RowCount() const;
    int ColumnCount() const { return kColumns; }
    // A cell outside the grid reads as the empty text.
    Text GetCell(int row, int column) const;
    // Returns false (and changes nothing) for a cell outside the grid. A text
    // ends at its first NUL byte, as every text of the program does.
    bool SetCell(int row, int column, TextView text);
    // Inserts a row with the given column-0 text and empty other cells. A
    // position beyond the last row appends; returns the new row's index.
    int InsertRow(int position, TextView firstCell);
    // Several cells of one row in one step: texts[i] gets the text of
    // columns[i] (the empty text for a cell outside the grid).
    void GetCells(int row, const int* columns, size_t count, Text* texts) const;
    struct CellText {
        int column;
        TextView text;
    };
    // Sets several cells of one row in one step, with one change notice.
    // Cells outside the grid are left out; false when the row does not exist.
    bool SetCells(int row, const CellText* cells, size_t count);

    // One whole row at once (empty cells for a row outside the grid).
    Row GetRow(int row) const;
    // Appends many rows under one lock (the load at start-up).
    void AppendRows(std::vector<Row>&& rows);

    // A row put together cell by cell, in column order, without a string per
    // cell: the start-up load of 100,000 rows makes one allocation per row.
    // Cells beyond the 20th are dropped; missing ones are empty.
    class RowBuilder {
      public:
        // Room for cells of this many bytes in all (and their separators),
        // so the row is not grown, and over-allocated, cell by cell.
        void Reserve(size_t cellBytes) { packed_.reserve(cellBytes + kColumns - 1); }
        void Add(TextView cell);

      private:
        friend class RecordGrid;
        std::string packed_;
        int cells_ = 0;
    };
    void AppendRows(std::vector<RowBuilder>&& rows);

    // Appends to `out` the texts of cells firstColumn..19 of the row, each
    // followed by `after` (nothing for a row outside the grid), under one
    // lock: a row is read whole, never half before and half after an edit.
    void AppendJoinedCells(int row, int firstColumn, char after, Text& out) const;

    // Called after every change, outside the lock, on the changing thread.
    void SetListener(Listener listener);
    // How many changes there have been so far: a changed count means the
    // grid holds something a save has not seen (the autosave's cue).
    uint64_t ChangeCount() const { return changes_.load(); }

    // Reads rows without copying them (the find): visit(row, packed) is
    // called under the lock for rows first, first + step, ... while it
    // returns true and the row exists; `packed` holds the row's 20 cells
    // joined by NUL bytes. `visit` must not call the grid. Returns the row
    // at which visit returned false, or -1.
    int ScanRows(int first, int step,
                 const std::function<bool(int row, TextView packed)>& visit) const;

    // Whole rows taken out of the grid or to be put into it, as the grid
    // keeps them (one string per row): taking rows out and putting them back
    // moves them, it copies no cell, so undoing the removal of 100,000 rows
    // needs no second copy of them.
    class RowBlock {
      public:
        RowBlock() = default;
        explicit RowBlock(const std::vector<Row>& rows);
        int Count() const { return static_cast<int>(packed_.size()); }
        bool Empty() const { return packed_.empty(); }
        // The cells of row i of the block (empty cells outside it).
        Row Get(int i) const;
        // The memory the block holds: each row's string and its room.
        size_t Bytes() const;

      private:
        friend class RecordGrid;
        std::vector<std::string> packed_;
    };
    // Removes rows first..first+count-1 (those that exist) and returns them.
    RowBlock TakeRows(int first, int count);
    // Puts the block's rows in before `position` (clamped to 0..RowCount)
    // and empties the block; returns where the first one went.
    int InsertRows(int position, RowBlock&& rows);
    // Column 0 ("序号") of every row from `first` on becomes its number
    // (index + 1), as the save numbers the stored keys anyway. Appends to
    // `before` (row, old text) each cell that changed, so the change can be
    // taken back exactly.
    void Renumber(int first, std::vector<std::pair<int, Text>>* before = nullptr);
    // Puts the rows in a new order: new row i is old row order[i]. False
    // (and nothing changes) unless order is a permutation of 0..RowCount-1.
    bool Reorder(const std::vector<int>& order);

  private:
    void Notify(Change change) const;

    mutable std::mutex mutex_;
    // Each row is kept as one string: the 20 cells joined by NUL bytes. Cells
    // never contain NUL, and one allocation per row keeps 100,000 rows small.
    std::vector<std::string> rows_;
    Listener listener_;
    mutable std::atomic<uint64_t> changes_{0};
};

}  // namespace hetian
