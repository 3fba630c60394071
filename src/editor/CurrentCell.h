// The grid's current cell: the one the keyboard works on (F2, Enter or a
// typed character edit it, the clipboard pastes from it) and that the grid
// draws a focus frame around. How the navigation keys move it is computed
// here; the window only says which key came and shows the result.
#pragma once

#include <vector>

namespace hetian {

struct CellPosition {
    int row = -1;  // -1: no row (an empty grid)
    int column = 0;
    bool operator==(const CellPosition& o) const { return row == o.row && column == o.column; }
    bool operator!=(const CellPosition& o) const { return !(*this == o); }
};

enum class CellMove {
    Left,
    Right,
    Up,
    Down,
    RowStart,   // Home
    RowEnd,     // End
    GridStart,  // Ctrl+Home
    GridEnd,    // Ctrl+End
    PageUp,
    PageDown,
    Next,      // Tab: the next cell, at the row's end the next row's first
    Previous,  // Shift+Tab
};

// What the moves need to know of the grid: its rows, which columns can hold
// the current cell (a column of width 0 or 1 cannot be edited, so the moves
// step over it), and the rows a page holds.
struct CellSpace {
    int rows = 0;
    std::vector<bool> usable;  // by column
    int pageRows = 1;
};

// The cell a move leads to; it stays inside the grid. A grid without rows
// has no current cell (row -1).
CellPosition MoveCell(CellPosition from, CellMove move, const CellSpace& space);

// The position kept inside the grid after rows went or came: the row
// clamped to the rows there are, the column to a usable one.
CellPosition ClampCell(CellPosition at, const CellSpace& space);

}  // namespace hetian
