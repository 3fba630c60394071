// GridHistory: undo and redo of what the user does to the grid (a committed
// cell, rows added, inserted or removed, a paste, a new order of the rows).
//
// A GridStep applies its changes to the grid as they are made and remembers
// each one with what it replaced; pushed onto the history it becomes one
// undo step. Undo takes a step's changes back in reverse order, redo makes
// them again. Removed rows move into the step and back into the grid (no
// copy), so undoing the removal of every row costs no second copy of them.
//
// Memory: the history holds at most kByteLimit bytes of kept cell texts and
// rows (GridStep::Bytes). Beyond that the oldest steps are forgotten; the
// newest step is always kept, however large. Column 0 is the row's number
// (the save writes it as the stored key), so a row change renumbers the rows
// after it and the step remembers the numbers it replaced.
//
// What the recalculation writes is no step: undoing an edit made before a
// recalculation sets back the edited cell only. The UI thread makes every
// call; a worker appending a row at the same time is safe (the grid locks
// each operation), the callers wait for other workers before a row change.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/RecordGrid.h"

namespace hetian {

// Where a step took place, for the view to show it: its first row and column.
struct GridPlace {
    int row = -1;
    int column = 0;
};

class GridStep {
  public:
    explicit GridStep(RecordGrid& grid) : grid_(&grid) {}

    // Sets cells of one row; only the cells whose text changes are kept.
    void SetCells(int row, const RecordGrid::CellText* cells, size_t count);
    void SetCell(int row, int column, TextView text) {
        const RecordGrid::CellText cell{column, text};
        SetCells(row, &cell, 1);
    }
    // Sets one cell and keeps `was` as the text it replaced: the cell may
    // already hold text the history never saw (the open editor's, put there
    // for a save), and undo is to bring back what came before that.
    void SetCellReplacing(int row, int column, TextView was, TextView text);
    // Puts rows in before `position`; the rows after them are renumbered.
    // Returns where the first one went.
    int InsertRows(int position, RecordGrid::RowBlock&& rows);
    // Rows that are already in the grid (a worker appended them): the step
    // takes them out on undo and puts them back on redo.
    void NoteInsertedRows(int first, int count);
    // Removes rows first..first+count-1; the rows after them are renumbered.
    void RemoveRows(int first, int count);
    // New row i is old row order[i] (a sort); column 0 is renumbered.
    // False (and nothing changes) unless order is a permutation of the rows.
    bool Reorder(const std::vector<int>& order);
    // Every row goes, the block's rows come in their place (an import);
    // column 0 is renumbered 1..N.
    void ReplaceAllRows(RecordGrid::RowBlock&& rows) {
        RemoveRows(0, grid_->RowCount());
        InsertRows(0, std::move(rows));
    }

    bool Empty() const { return changes_.empty(); }
    size_t Bytes() const;
    const GridPlace& Place() const { return place_; }

  private:
    friend class GridHistory;
    struct Change {
        enum class Kind : uint8_t { Cells, RowsIn, RowsOut, Order };
        explicit Change(Kind k) : kind(k) {}
        Kind kind;
        int row = 0;
        int count = 0;
        // Cells: the changed columns, their texts before and after (each
        // list NUL-joined in column order).
        uint32_t columns = 0;
        std::string before;
        std::string after;
        // RowsIn / RowsOut: the rows while they are out of the grid.
        RecordGrid::RowBlock rows;
        // Column 0 of the rows after them, as it was before the renumbering.
        std::vector<std::pair<int, Text>> numbers;
        std::vector<int> order;
    };
    void Apply(Change& change, bool forward);
    void RestoreNumbers(Change& change);
    void Undo();
    void Redo();
    void Mark(int row, int column);

    RecordGrid* grid_;
    std::vector<Change> changes_;
    GridPlace place_;
};

class GridHistory {
  public:
    // 32 MB. Removing every one of 100,000 rows keeps 10 to 22 MB of them
    // (as long as the rows are), which moved out of the grid: the process
    // holds no more than before, and the step stays undoable while further
    // small steps follow. Edits and pastes kept beyond the rows add to the
    // process's memory, at most this much.
    static constexpr size_t kByteLimit = size_t{32} << 20;

    explicit GridHistory(size_t byteLimit = kByteLimit) : limit_(byteLimit) {}

    // The step becomes the newest undo step (an empty one is dropped);
    // whatever was undone can no longer be redone.
    void Push(GridStep&& step);
    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // Where the step taken back or made again happened; row -1 when there
    // was none.
    GridPlace Undo();
    GridPlace Redo();
    void Clear();

    size_t Bytes() const { return bytes_; }
    size_t UndoCount() const { return done_.size(); }

  private:
    void Trim();

    size_t limit_;
    size_t bytes_ = 0;
    std::deque<GridStep> done_;
    std::vector<GridStep> undone_;
};

}  // namespace hetian
