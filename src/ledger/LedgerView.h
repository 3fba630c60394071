// LedgerView: what the window reads of the ledger in order to show it, and
// nothing it could change the ledger with. LedgerApp hands out this one view
// (LedgerApp::View); the shell paints the grid's cells, the header's sort
// arrow, the current cell's frame and the marks of cells that count
// differently from it, and greys the menu's items by it.
//
// The rows and cells are read under the grid's own lock, so a row or a cell
// comes whole on any thread; every other member is the UI thread's.
#pragma once

#include <cstdint>
#include <optional>

#include "core/RecordGrid.h"
#include "core/Text.h"
#include "editor/CurrentCell.h"
#include "ledger/SortRows.h"

namespace hetian {

class LedgerView {
  public:
    virtual int RowCount() const = 0;
    // An empty row (or cell) for a row that does not exist.
    virtual RecordGrid::Row Row(int row) const = 0;
    virtual Text Cell(int row, int column) const = 0;

    // The cell the keys move and the frame is drawn around (row -1: none).
    virtual CellPosition CurrentCell() const = 0;
    // True while the cell editor is open over a cell.
    virtual bool Editing() const = 0;
    // The column the rows are in the order of, for the header's arrow
    // (column -1: none).
    virtual SortOrder Sort() const = 0;
    // The number an input cell counts as, when it reads as another ("12.5"
    // counts 12, "50元" 50): marked once a recalculation has run. Nothing
    // before that, for a cell that shows its number plainly, and for a
    // column the recalculation does not read.
    virtual std::optional<int32_t> CountsAs(int row, int column) const = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    // True when this run never writes the data file (只读打开).
    virtual bool ReadOnly() const = 0;
    // True once the grid holds this run's ledger: LoadOnCreate has loaded
    // the file (or found none, a new ledger). The one rule of every write:
    // until then nothing writes the data file (it holds its writes, see
    // DataFile::HoldWrites) and nothing changes the rows: not a close, the
    // end of the session, an autosave, a command, an import or a restore.
    // While the start-up question is up, the rows are not in the grid yet.
    virtual bool LedgerLoaded() const = 0;

    // The list view's own find (a search by typing): the first row from
    // `start` on whose first cell is `text` or, with `partial`, begins with
    // it; with `wrap` from row 0 up to `start` after that. -1: none.
    virtual int FindRowByFirstCell(TextView text, int start, bool partial, bool wrap) const = 0;

  protected:
    ~LedgerView() = default;
};

}  // namespace hetian
