// CellEditor: the in-place editor of the grid 超级列表框1. It lays the edit box
// 编辑框1 over one cell, loads the cell's text into it, and writes the text
// back when the user presses Enter in the box or the box loses the focus.
// There is no cancel: every way of leaving the editor writes its text.
//
// One object per process, created with every field zero or empty, bound once
// (Bind) before any row is loaded; it owns nothing, the controls belong to the
// main window. Everything runs on the UI thread. A worker may change the grid
// while the editor is open; the commit then writes into the remembered row and
// column as they are.
//
// Beyond that first form: the column under the pointer is found in the grid's
// content (the horizontal scroll position added), so an edit lands in the
// cell that was clicked at any scroll position; the editor opens with its
// text selected, so typing replaces it; a commit whose text is the one the
// editor opened with writes nothing (a cell's bytes change only when its text
// does); a character the data file's code page cannot store is refused with
// a message that names it; with a history bound, each commit is an undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ports/ControlPorts.h"
#include "ports/ServicePorts.h"
#include "core/RecordGrid.h"

namespace hetian {

class GridHistory;

// The grid as the editor and the modes see it: its cells (the model) and the
// list view that shows them. Empty until bound.
struct GridRef {
    RecordGrid* model = nullptr;
    GridViewPort* view = nullptr;

    GridRef() = default;
    GridRef(RecordGrid& cells, GridViewPort& listView) : model(&cells), view(&listView) {}
    bool IsBound() const { return model != nullptr && view != nullptr; }
};

class CellEditor {
  public:
    // Row pitch of the grid at 96 DPI, as the 1 x 24 row-height images give
    // it: a row of 23 pixels plus 2 of spacing. The editor places itself by
    // the pitch the list view really has (GridViewPort::RowPitch); this one
    // only stands in while the grid has no row to measure. The offsets below
    // are at 96 DPI and scaled to the grid's.
    static constexpr int kRowHeight = 23;
    static constexpr int kRowSpacing = 2;
    static constexpr int kRowPitch = kRowHeight + kRowSpacing;
    // Where a cell's rectangle starts relative to its column edge and row.
    static constexpr int kCellLeftOffset = 3;
    static constexpr int kCellTopOffset = 2;
    // The edit box sits this far inside the cell rectangle on every side.
    static constexpr int kEditorInset = 1;

    // Remembers the grid and the edit box, hides the edit box, installs the
    // row-height images (for the grid and its header) and sets the grid lines.
    void Bind(GridRef grid, ControlPort& editBox, bool showGridLines = true);
    // Commits become undo steps of the history; a refused character is told
    // through the messages. Either may be null.
    void SetHistory(GridHistory* history, MessagePort* messages) {
        history_ = history;
        messages_ = messages;
    }

    // Height of the column header in pixels; 0 when the header is switched
    // off or its rectangle cannot be had.
    int32_t HeaderHeight() const;
    // The grid's first visible row.
    int32_t VerticalScrollPosition() const;

    // Starts editing the current row's cell in the column under x (pixels in
    // the grid's client area, 0 at its left edge, the horizontal scroll
    // position added to find the column; only the current row counts, not
    // the height of the click). The row is remembered every time,
    // -1 when no row is current. A column is hit only strictly inside its
    // edges, so an x on an edge, right of the last column or on a column of
    // width 0 or 1 starts nothing, and the remembered column stays as it was.
    void BeginEditAt(int32_t x);
    // Starts editing the given cell: scrolls it into view and shows the
    // editor over it. With `typed`, the editor starts with that text instead
    // of the cell's (typing on the grid), the caret after it.
    void BeginEditCell(int32_t row, int32_t column, const Text* typed = nullptr);
    // Shows the edit box inside the cell rectangle (main window client
    // coordinates), focuses it, loads the remembered cell's text and selects
    // it.
    void ShowEditorAt(int32_t left, int32_t top, int32_t width, int32_t height);
    // Hides the edit box and writes its text, made storable
    // (MakeStorableCellText), into the remembered cell, unless it is the text
    // the editor opened with. Writing to a row that no longer exists, or to
    // row -1, changes nothing. A commit raised from inside a commit (hiding
    // the focused box raises "lost focus") does nothing. False when the text
    // holds a character that cannot be stored: the cell stays as it was, the
    // user is told, and with `reopen` the editor is shown again with the text.
    bool Commit(bool reopen = false);
    bool IsOpen() const { return editBox_ != nullptr && editBox_->IsVisible(); }
    // Puts the open editor's text into its cell as a commit would, without
    // closing the editor and without an undo step, so that a save holds
    // what is being typed (the autosave, the close, the end of the session,
    // the save after a failure). The next Commit makes the one step, from
    // the text the cell had before; a commit of the text the editor opened
    // with puts that back. Nothing is put for a text with a character that
    // cannot be stored. True when the cell now holds the editor's text.
    bool PutOpenTextInCell();

    // The column whose cell holds content x (scroll position 0) strictly
    // inside its edges, the columns taken in the order the header shows
    // them; -1 when none does; `left` and `width` get its edge and width.
    int32_t ColumnAt(int32_t contentX, int32_t* left = nullptr, int32_t* width = nullptr) const;
    // The content x of a column's left edge (the widths before it).
    int32_t ColumnLeft(int32_t column) const;

    // 编辑框1 "key pressed": Enter (13) and Tab (9) commit; the key is never
    // suppressed. True when the key committed (and the editor closed).
    bool OnEditorKeyPressed(int32_t keyCode, int32_t keyState);
    // 编辑框1 "lost focus": commits.
    void OnEditorFocusLost();

    const GridRef& Grid() const { return grid_; }
    ControlPort* EditBox() const { return editBox_; }
    int32_t Column() const { return column_; }
    int32_t Row() const { return row_; }

    static constexpr int32_t kEnterKey = 13;
    static constexpr int32_t kTabKey = 9;

  private:
    void Place(int32_t left, int32_t width);
    // The columns left to right as shown.
    std::vector<int> DisplayOrder() const;

    GridRef grid_;
    ControlPort* editBox_ = nullptr;
    GridHistory* history_ = nullptr;
    MessagePort* messages_ = nullptr;
    int32_t column_ = 0;
    int32_t row_ = 0;
    // The text as the edit box gave it back right after it was loaded: a
    // commit of exactly this text changes nothing.
    Text opened_;
    bool hasOpened_ = false;
    bool committing_ = false;
    // Text put into the cell by PutOpenTextInCell and not yet committed, and
    // what the cell held before it. Another writer of the cell since (a
    // recalculation) makes its text the one that came before.
    bool put_ = false;
    Text putText_;
    Text beforePut_;
    bool PutIsInCell() const;
    // The cell gets back what it held before the text was put in.
    void TakeBackPut();
};

}  // namespace hetian
