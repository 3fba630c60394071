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
#pragma once

#include <cstdint>
#include <memory>

#include "ports/ControlPorts.h"
#include "core/RecordGrid.h"

namespace hetian {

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
    // Row pitch of the grid, as the 1 x 24 row-height images give it: a row
    // of 23 pixels plus 2 of spacing. The editor's geometry counts on it.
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

    // Height of the column header in pixels; 0 when the header is switched
    // off or its rectangle cannot be had.
    int32_t HeaderHeight() const;
    // The grid's first visible row.
    int32_t VerticalScrollPosition() const;

    // Starts editing the current row's cell in the column under x (pixels in
    // the grid's client area, 0 at its left edge; only the current row
    // counts, not the height of the click). The row is remembered every time,
    // -1 when no row is current. A column is hit only strictly inside its
    // edges, so an x on an edge, right of the last column or on a column of
    // width 0 or 1 starts nothing, and the remembered column stays as it was.
    void BeginEditAt(int32_t x);
    // Shows the edit box inside the cell rectangle (main window client
    // coordinates), focuses it and loads the remembered cell's text.
    void ShowEditorAt(int32_t left, int32_t top, int32_t width, int32_t height);
    // Hides the edit box and writes its text, made storable
    // (MakeStorableCellText), into the remembered cell. Writing to a row that
    // no longer exists, or to row -1, changes nothing. May run twice for one
    // edit (hiding the focused box raises "lost focus"); both runs write the
    // same text.
    void Commit();

    // 编辑框1 "key pressed": Enter (13) commits; the key is never suppressed.
    void OnEditorKeyPressed(int32_t keyCode, int32_t keyState);
    // 编辑框1 "lost focus": commits.
    void OnEditorFocusLost();

    const GridRef& Grid() const { return grid_; }
    ControlPort* EditBox() const { return editBox_; }
    int32_t Column() const { return column_; }
    int32_t Row() const { return row_; }

    static constexpr int32_t kEnterKey = 13;

  private:
    GridRef grid_;
    ControlPort* editBox_ = nullptr;
    int32_t column_ = 0;
    int32_t row_ = 0;
};

}  // namespace hetian
