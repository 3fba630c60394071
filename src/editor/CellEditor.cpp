// CellEditor: hit test, cell geometry, show and commit.
#include "editor/CellEditor.h"

#include "core/StorableText.h"

namespace hetian {

void CellEditor::Bind(GridRef grid, ControlPort& editBox, bool showGridLines) {
    grid_ = grid;
    editBox_ = &editBox;
    editBox.SetVisible(false);
    if (!grid_.IsBound())
        return;
    grid_.view->InstallRowHeightImages();
    grid_.view->SetGridLines(showGridLines);
}

int32_t CellEditor::HeaderHeight() const {
    if (!grid_.IsBound() || !grid_.view->HeaderShown())
        return 0;
    return grid_.view->HeaderWindowHeight();
}

int32_t CellEditor::VerticalScrollPosition() const {
    return grid_.IsBound() ? grid_.view->VerticalScrollPosition() : 0;
}

void CellEditor::BeginEditAt(int32_t x) {
    if (!grid_.IsBound() || editBox_ == nullptr)
        return;
    GridViewPort& view = *grid_.view;
    row_ = view.CurrentRow();
    if (row_ < 0)
        return;
    const int32_t h = HeaderHeight();

    // Columns in index order; the display order (header dragging) is not
    // consulted. Both comparisons are strict.
    int32_t acc = 0;
    int32_t width = 0;
    bool found = false;
    const int32_t columns = view.ColumnCount();
    for (int32_t i = 0; i < columns; ++i) {
        const int32_t w = view.ColumnWidth(i);
        if (acc < x && x < acc + w) {
            column_ = i;
            width = w;
            found = true;
            break;
        }
        acc += w;
    }
    if (!found)
        return;

    // The row's place among the visible rows: negative above the visible
    // area, where the editor is placed without clipping.
    const int32_t v = row_ - VerticalScrollPosition();
    const Rect grid = view.GetBounds();
    const int32_t left = acc + grid.left + kCellLeftOffset;
    const int32_t top = h + kRowHeight * v + grid.top + kRowSpacing * (v + 1) + kCellTopOffset;
    ShowEditorAt(left, top, width, kRowPitch);
}

void CellEditor::ShowEditorAt(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!grid_.IsBound() || editBox_ == nullptr)
        return;
    editBox_->SetVisible(true);
    editBox_->SetBounds({left + kEditorInset, top + kEditorInset, width - 2 * kEditorInset,
                         height - 2 * kEditorInset});
    editBox_->Focus();
    editBox_->SetText(grid_.model->GetCell(row_, column_));
}

void CellEditor::Commit() {
    if (!grid_.IsBound() || editBox_ == nullptr)
        return;
    editBox_->SetVisible(false);
    const Text typed = editBox_->GetText();
    grid_.model->SetCell(row_, column_, MakeStorableCellText(typed));
}

void CellEditor::OnEditorKeyPressed(int32_t keyCode, int32_t /*keyState*/) {
    if (keyCode == kEnterKey)
        Commit();
}

void CellEditor::OnEditorFocusLost() {
    Commit();
}

}  // namespace hetian
