// MoveCell: the navigation keys over rows and usable columns.
#include "editor/CurrentCell.h"

#include <algorithm>

namespace hetian {

namespace {

// Moves a cell position over a grid described by its row count, its usable columns and its page
// size; nothing here touches the grid itself. MoveCell first brings the starting cell inside
// through ClampCell, then applies one move and limits the result again. Both find columns through
// UsableFrom, which steps over unusable ones. A grid without rows gives row -1, and a grid without
// usable columns falls back to column 0.
int Columns(const CellSpace& space) {
    return static_cast<int>(space.usable.size());
}

bool Usable(const CellSpace& space, int column) {
    return column >= 0 && column < Columns(space) && space.usable[static_cast<size_t>(column)];
}

// The nearest usable column from `column` in direction step (+1 / -1), the
// column itself included; -1 when there is none that way.
int UsableFrom(const CellSpace& space, int column, int step) {
    // The bounds test covers both directions, so a start of -1 or one past the last column runs no
    // turn and gives -1; callers can pass column - 1 or column + 1 unchecked.
    for (int c = column; c >= 0 && c < Columns(space); c += step)
        if (Usable(space, c))
            return c;
    return -1;
}

}  // namespace

CellPosition ClampCell(CellPosition at, const CellSpace& space) {
    if (space.rows <= 0)
        return {-1, std::max(at.column, 0)};
    at.row = std::clamp(at.row, 0, space.rows - 1);
    // Looks right first, then left from the last column. With only columns 1 and 3 usable, column
    // 2 becomes 3, while column 4 finds nothing to its right and falls back to 3.
    int column = UsableFrom(space, std::clamp(at.column, 0, std::max(Columns(space) - 1, 0)), 1);
    if (column < 0)
        column = UsableFrom(space, Columns(space) - 1, -1);
    at.column = std::max(column, 0);
    return at;
}

CellPosition MoveCell(CellPosition from, CellMove move, const CellSpace& space) {
    if (space.rows <= 0)
        return {-1, from.column};
    // Without a current row the move starts from row 0 and is still carried out, so Down leads to
    // row 1 if there is one.
    CellPosition at = ClampCell(from.row < 0 ? CellPosition{0, from.column} : from, space);
    const int first = std::max(UsableFrom(space, 0, 1), 0);
    const int last = std::max(UsableFrom(space, Columns(space) - 1, -1), 0);
    const int page = std::max(space.pageRows, 1);
    switch (move) {
        case CellMove::Left: {
            const int c = UsableFrom(space, at.column - 1, -1);
            if (c >= 0)
                at.column = c;
            break;
        }
        case CellMove::Right: {
            const int c = UsableFrom(space, at.column + 1, 1);
            if (c >= 0)
                at.column = c;
            break;
        }
        case CellMove::Up:
            at.row = std::max(at.row - 1, 0);
            break;
        case CellMove::Down:
            at.row = std::min(at.row + 1, space.rows - 1);
            break;
        case CellMove::RowStart:
            at.column = first;
            break;
        case CellMove::RowEnd:
            at.column = last;
            break;
        case CellMove::GridStart:
            at = {0, first};
            break;
        case CellMove::GridEnd:
            at = {space.rows - 1, last};
            break;
        case CellMove::PageUp:
            at.row = std::max(at.row - page, 0);
            break;
        case CellMove::PageDown:
            at.row = std::min(at.row + page, space.rows - 1);
            break;
        case CellMove::Next: {
            const int c = UsableFrom(space, at.column + 1, 1);
            if (c >= 0)
                at.column = c;
            else if (at.row + 1 < space.rows)
                at = {at.row + 1, first};
            break;
        }
        case CellMove::Previous: {
            const int c = UsableFrom(space, at.column - 1, -1);
            if (c >= 0)
                at.column = c;
            else if (at.row > 0)
                at = {at.row - 1, last};
            break;
        }
    }
    return at;
}

}  // namespace hetian
