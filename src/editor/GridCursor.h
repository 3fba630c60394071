// GridCursor: the current cell and the grid's keyboard. The navigation keys
// move the current cell (with Shift the row selection grows from where it
// started), scrolling it into view, horizontally too; F2, Enter or a typed
// character edit it; in the editor Tab and Shift+Tab commit and move on,
// Enter commits and gives the keyboard back to the grid.
//
// The current cell's row is kept in step with the list view's selection: a
// move selects its row, a click makes the clicked cell current. On the UI
// thread only.
#pragma once

#include <cstdint>

#include "core/Text.h"
#include "editor/CellEditor.h"
#include "editor/CurrentCell.h"

namespace hetian {

class GridCursor {
  public:
    void Bind(GridRef grid, CellEditor& editor) {
        grid_ = grid;
        editor_ = &editor;
    }

    CellPosition Current() const { return current_; }
    // Makes the cell current: selects its row alone (or, with extend, the
    // rows from the anchor to it), scrolls it into view and redraws.
    void SetCurrent(CellPosition at, bool extend = false);
    void Move(CellMove move, bool extend = false);
    // A click at x (grid client) on row (-1: below the rows): that cell
    // becomes current; the list view has already selected the row.
    void OnClick(int32_t row, int32_t x);
    // F2 / Enter on the grid.
    void EditCurrent();
    // A character typed on the grid (GBK): the editor opens on the current
    // cell holding it.
    void TypeOnGrid(const Text& typed);
    // A key in the editor: Enter commits, Tab / Shift+Tab commit and move;
    // the grid gets the keyboard back. True when the key was used.
    bool OnEditorKey(int32_t keyCode, bool shift);
    // Rows went or came: the current cell stays inside the grid.
    void KeepInside();
    // What the moves work with, as the grid is now.
    CellSpace Space() const;

  private:
    GridRef grid_;
    CellEditor* editor_ = nullptr;
    CellPosition current_{-1, 1};
    int anchor_ = -1;
};

}  // namespace hetian
