// CellEditor: hit test, cell geometry, show and commit.
#include "editor/CellEditor.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/StorableText.h"
#include "core/Texts.h"
#include "editor/History.h"

namespace hetian {

// Lays one edit box over a grid cell and carries its text to the model. BeginEditAt or
// BeginEditCell picks the row and column, Place works out the rectangle, and ShowEditorAt loads
// the cell and remembers the text it opened with. While the box is open, PutOpenTextInCell can
// write the text into the cell early, keeping the former text so that Commit can record the edit
// as one step from it or take it back. Bind comes first: the calls that open, put or commit do
// nothing without a bound grid.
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

// Checks the view's order before trusting it as an index list: with 3 columns, {2, 0, 0} fails at
// the repeated 0 and becomes {0, 1, 2}. The grid must be bound; callers check that.
std::vector<int> CellEditor::DisplayOrder() const {
    const int columns = grid_.view->ColumnCount();
    std::vector<int> order = grid_.view->ColumnOrder();
    // Anything but a whole order of the columns counts as index order.
    std::vector<bool> seen(static_cast<size_t>(std::max(columns, 0)), false);
    bool whole = static_cast<int>(order.size()) == columns;
    for (int c : order) {
        if (!whole || c < 0 || c >= columns || seen[static_cast<size_t>(c)]) {
            whole = false;
            break;
        }
        seen[static_cast<size_t>(c)] = true;
    }
    if (!whole) {
        order.resize(static_cast<size_t>(std::max(columns, 0)));
        for (int c = 0; c < columns; ++c) order[static_cast<size_t>(c)] = c;
    }
    return order;
}

// Walks the columns, adding up widths. With widths 50 and 30, contentX 49 is in the first and 51
// in the second, but 50 is in neither and gives -1. left and width may be null, and are untouched
// when no column is found.
int32_t CellEditor::ColumnAt(int32_t contentX, int32_t* left, int32_t* width) const {
    if (!grid_.IsBound())
        return -1;
    // Columns in the order the header shows them (index order unless a
    // header was dragged). Both comparisons are strict.
    GridViewPort& view = *grid_.view;
    int32_t acc = 0;
    for (int32_t i : DisplayOrder()) {
        const int32_t w = view.ColumnWidth(i);
        if (acc < contentX && contentX < acc + w) {
            if (left)
                *left = acc;
            if (width)
                *width = w;
            return i;
        }
        acc += w;
    }
    return -1;
}

// Adds the widths of the columns shown before this one; a column not in the order gives the width
// of them all.
int32_t CellEditor::ColumnLeft(int32_t column) const {
    int32_t acc = 0;
    if (!grid_.IsBound())
        return 0;
    for (int32_t i : DisplayOrder()) {
        if (i == column)
            break;
        acc += grid_.view->ColumnWidth(i);
    }
    return acc;
}

void CellEditor::BeginEditAt(int32_t x) {
    if (!grid_.IsBound() || editBox_ == nullptr)
        return;
    GridViewPort& view = *grid_.view;
    row_ = view.CurrentRow();
    if (row_ < 0)
        return;
    // x is taken in the grid's content: at scroll 0 it is x itself.
    const int32_t scroll = view.HorizontalScrollPosition();
    int32_t acc = 0;
    int32_t width = 0;
    const int32_t column = ColumnAt(x + scroll, &acc, &width);
    if (column < 0)
        return;
    column_ = column;
    // ColumnAt answered in content coordinates; Place wants the grid's client x, so the scroll
    // comes off again.
    Place(acc - scroll, width);
}

// Opens the editor on a given cell, scrolling it into view. With typed null the cell's text stays
// in the box, selected; otherwise typed replaces it.
void CellEditor::BeginEditCell(int32_t row, int32_t column, const Text* typed) {
    if (!grid_.IsBound() || editBox_ == nullptr || row < 0 || row >= grid_.model->RowCount() ||
        column < 0 || column >= grid_.view->ColumnCount())
        return;
    GridViewPort& view = *grid_.view;
    const int32_t width = view.ColumnWidth(column);
    if (width <= 1)
        return;
    row_ = row;
    column_ = column;
    const int32_t left = ColumnLeft(column);
    view.ShowCell(row, left, left + width);
    // The scroll position is read only after ShowCell, which may have changed it.
    Place(left - view.HorizontalScrollPosition(), width);
    if (typed != nullptr) {
        // Set after Place, so opened_ still holds the cell's own text and Commit sees the typed
        // text as a change.
        editBox_->SetText(*typed);
        editBox_->SelectText(-1, -1);
    }
}

// Shows the editor over the remembered row at the given column edge (grid
// client x, scroll taken into account) and width.
void CellEditor::Place(int32_t columnLeft, int32_t width) {
    // The row's place among the visible rows: negative above the visible
    // area, where the editor is placed without clipping.
    const int32_t v = row_ - VerticalScrollPosition();
    // At 96 DPI with the pitch of 25: header + 23v + 2(v + 1) + 2, the
    // first form's geometry.
    GridViewPort& view = *grid_.view;
    // Falls back to the scaled default pitch when the view has no measured one.
    const int32_t measured = view.RowPitch();
    const int32_t pitch = measured > 0 ? measured : view.ScalePixels(kRowPitch);
    const Rect grid = view.GetBounds();
    const int32_t left = columnLeft + grid.left + view.ScalePixels(kCellLeftOffset);
    // The formula above comes to 25v + 4 below the header: a row two below the first visible one
    // (v = 2) starts at 54.
    const int32_t top = HeaderHeight() + pitch * v + grid.top + view.ScalePixels(kRowSpacing) +
                        view.ScalePixels(kCellTopOffset);
    ShowEditorAt(left, top, width, pitch);
}

void CellEditor::ShowEditorAt(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!grid_.IsBound() || editBox_ == nullptr)
        return;
    editBox_->SetVisible(true);
    const int32_t inset = grid_.view->ScalePixels(kEditorInset);
    editBox_->SetBounds({left + inset, top + inset, width - 2 * inset, height - 2 * inset});
    editBox_->Focus();
    editBox_->SetText(grid_.model->GetCell(row_, column_));
    // Read back from the box, not taken from the model, so a change the box itself makes to the
    // text does not count as an edit.
    opened_ = editBox_->GetText();
    hasOpened_ = true;
    put_ = false;
    editBox_->SelectText(0, -1);
}

// True while the cell still holds what PutOpenTextInCell wrote. If something else has changed the
// cell since, beforePut_ no longer applies and must not be restored.
bool CellEditor::PutIsInCell() const {
    return put_ && row_ >= 0 && row_ < grid_.model->RowCount() &&
           grid_.model->GetCell(row_, column_) == putText_;
}

void CellEditor::TakeBackPut() {
    if (PutIsInCell())
        grid_.model->SetCell(row_, column_, beforePut_);
    put_ = false;
}

// Writes the box's text into the cell without closing the editor or recording a step. Returns true
// when the cell holds that text; unchanged or unstorable text gives false.
bool CellEditor::PutOpenTextInCell() {
    if (!grid_.IsBound() || !IsOpen() || committing_ || row_ < 0 || row_ >= grid_.model->RowCount())
        return false;
    const Text typed = editBox_->GetText();
    if (hasOpened_ && typed == opened_) {
        TakeBackPut();  // typed back to what it was
        return false;
    }
    if (editBox_->FirstUnstorableCharacter() != 0)
        return false;
    const Text stored = MakeStorableCellText(typed);
    // The former text is saved only on the first put: as "A" grows to "AB" and then "ABC",
    // beforePut_ stays "A", which is what Commit and TakeBackPut need.
    if (!PutIsInCell()) {
        beforePut_ = grid_.model->GetCell(row_, column_);
        put_ = true;
    }
    if (grid_.model->GetCell(row_, column_) != stored)
        grid_.model->SetCell(row_, column_, stored);
    putText_ = stored;
    return true;
}

// Hides the box and stores its text. Returns false only when a character cannot be stored; then
// the box is shown again if reopen is set, otherwise the cell gets its former text back.
bool CellEditor::Commit(bool reopen) {
    if (!grid_.IsBound() || editBox_ == nullptr || committing_)
        return true;
    // Set before the box is hidden: should hiding it raise a focus loss, the nested Commit returns
    // at once.
    committing_ = true;
    editBox_->SetVisible(false);
    const Text typed = editBox_->GetText();
    if (hasOpened_ && typed == opened_) {
        TakeBackPut();
        committing_ = false;
        return true;
    }
    if (const uint32_t refused = editBox_->FirstUnstorableCharacter()) {
        if (reopen) {
            editBox_->SetVisible(true);
            editBox_->Focus();
        } else {
            TakeBackPut();  // the cell stays as it was before the editor
        }
        // committing_ is still set, so a focus loss caused by the message cannot start a second
        // commit.
        if (messages_ != nullptr) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
            messages_->Error(Text(texts::kUnstorableCharText) + code + texts::kUnstorableCharTail,
                             texts::kErrorCaption);
        }
        committing_ = false;
        return false;
    }
    const Text stored = MakeStorableCellText(typed);
    if (history_ != nullptr) {
        GridStep step(*grid_.model);
        // After a put the cell already holds the new text, so the step is given beforePut_ as the
        // text it replaces; otherwise undo would lead back to the put text.
        if (PutIsInCell())
            step.SetCellReplacing(row_, column_, beforePut_, stored);
        else
            step.SetCell(row_, column_, stored);
        history_->Push(std::move(step));
    } else {
        grid_.model->SetCell(row_, column_, stored);
    }
    // The put text is now committed, so a later TakeBackPut must not undo it.
    put_ = false;
    // A commit again (the box's text changed since) compares with what the
    // cell now holds.
    opened_ = typed;
    committing_ = false;
    return true;
}

// Enter and Tab commit and count as handled only if the text was accepted; a refusal leaves the
// box open with the focus.
bool CellEditor::OnEditorKeyPressed(int32_t keyCode, int32_t /*keyState*/) {
    if (keyCode == kEnterKey || keyCode == kTabKey)
        return Commit(true);
    return false;
}

void CellEditor::OnEditorFocusLost() {
    Commit();
}

}  // namespace hetian
