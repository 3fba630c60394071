// GridCursor: moves of the current cell, the selection they make, and the
// editor keys.
#include "editor/GridCursor.h"

#include <algorithm>

namespace hetian {

// Keeps the current cell and the anchor row of a selection, and turns keys and clicks into calls
// on the list view and the cell editor. Space takes a fresh snapshot of the grid for each move,
// MoveCell or ClampCell computes the target from it, and SetCurrent stores and shows the result.
// Keys pressed in the editor commit first and then move on from the cell that was edited. Without
// a bound grid, Space describes an empty one.
CellSpace GridCursor::Space() const {
    CellSpace space;
    if (!grid_.IsBound())
        return space;
    GridViewPort& view = *grid_.view;
    space.rows = grid_.model->RowCount();
    const int columns = view.ColumnCount();
    space.usable.resize(static_cast<size_t>(std::max(columns, 0)));
    for (int c = 0; c < columns; ++c)
        space.usable[static_cast<size_t>(c)] = view.ColumnWidth(c) > 1;
    // A page moves by the rows in view less one, so one row stays in sight.
    space.pageRows = std::max(view.RowsPerPage() - 1, 1);
    return space;
}

void GridCursor::SetCurrent(CellPosition at, bool extend) {
    if (!grid_.IsBound())
        return;
    at = ClampCell(at, Space());
    current_ = at;
    GridViewPort& view = *grid_.view;
    // The view gets the model's row count before the selection, so that the row selected next lies
    // within the count it was given.
    view.ShowRowCount(grid_.model->RowCount());
    if (at.row >= 0) {
        // The anchor moves to the new row unless the selection is being extended from a valid one.
        // With the anchor at 5, extending to row 2 selects 2..5 and keeps 5 for the next
        // extension.
        if (!extend || anchor_ < 0 || anchor_ >= grid_.model->RowCount())
            anchor_ = at.row;
        view.SelectRows(std::min(anchor_, at.row), std::max(anchor_, at.row), at.row);
        const int left = editor_ ? editor_->ColumnLeft(at.column) : 0;
        view.ShowCell(at.row, left, left + view.ColumnWidth(at.column));
    }
    view.Redraw();
}

void GridCursor::Move(CellMove move, bool extend) {
    if (editor_ && editor_->IsOpen())
        editor_->Commit();
    SetCurrent(MoveCell(current_, move, Space()), extend);
}

void GridCursor::OnClick(int32_t row, int32_t x) {
    if (!grid_.IsBound() || editor_ == nullptr)
        return;
    // ColumnAt works in content coordinates: a click at x 120 with the grid scrolled by 300 looks
    // up 420. Row and column are then taken over separately, so a click that misses one keeps its
    // old value.
    const int column = editor_->ColumnAt(x + grid_.view->HorizontalScrollPosition());
    if (row >= 0) {
        current_.row = row;
        anchor_ = row;
    }
    if (column >= 0)
        current_.column = column;
    current_ = ClampCell(current_, Space());
    grid_.view->Redraw();
}

void GridCursor::EditCurrent() {
    KeepInside();
    if (editor_ && current_.row >= 0)
        editor_->BeginEditCell(current_.row, current_.column);
}

void GridCursor::TypeOnGrid(const Text& typed) {
    KeepInside();
    if (editor_ && current_.row >= 0)
        editor_->BeginEditCell(current_.row, current_.column, &typed);
}

bool GridCursor::OnEditorKey(int32_t keyCode, bool shift) {
    if (editor_ == nullptr || !editor_->IsOpen())
        return false;
    if (keyCode != CellEditor::kEnterKey && keyCode != CellEditor::kTabKey)
        return false;
    if (!editor_->OnEditorKeyPressed(keyCode, shift ? 1 : 0))
        return true;  // refused: the editor stays open with its text
    // The move starts from the cell the editor remembered, which need not be the one current_ held
    // until now.
    current_ = {editor_->Row(), editor_->Column()};
    if (keyCode == CellEditor::kTabKey)
        SetCurrent(MoveCell(current_, shift ? CellMove::Previous : CellMove::Next, Space()));
    else
        SetCurrent(current_);
    if (grid_.IsBound())
        grid_.view->Focus();
    return true;
}

void GridCursor::KeepInside() {
    if (!grid_.IsBound())
        return;
    current_ = ClampCell(current_.row < 0 ? CellPosition{0, current_.column} : current_, Space());
}

}  // namespace hetian
