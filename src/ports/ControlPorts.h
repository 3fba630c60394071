// The control ports: a control and the grid's list view as the program's
// behaviour sees them, written as small interfaces. The Win32 shell
// implements them over real controls; the tests implement them in memory.
//
// Threads: every call is made on the UI thread (workers hand their results to
// it, see ServicePorts.h). A call on a control whose window no longer exists
// does nothing and reads as empty.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Text.h"

namespace hetian {

// Left, top, width, height in pixels, in the parent's client coordinates
// (for the main window itself: screen coordinates of its outer rectangle).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

// One control (or the main window) as the handlers see it.
class ControlPort {
  public:
    virtual ~ControlPort() = default;
    // Edit box text, button or label caption, window title.
    virtual Text GetText() = 0;
    virtual void SetText(const Text& text) = 0;
    virtual Rect GetBounds() = 0;
    virtual void SetBounds(const Rect& bounds) = 0;
    // The size of the client area (left and top 0): for the main window the
    // room inside its frame and title bar. A control without a frame of its
    // own has the client area of its bounds.
    virtual Rect GetClientArea() {
        const Rect outer = GetBounds();
        return Rect{0, 0, outer.width, outer.height};
    }
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Gives the control the keyboard focus.
    virtual void Focus() = 0;
    // Radio buttons: the checked state. Other controls: false.
    virtual bool IsChecked() = 0;

    // Edit boxes (the cell editor): selects characters start..end of the
    // text (end -1: to its end; start == end places the caret).
    virtual void SelectText(int /*start*/, int /*end*/) {}
    // The first character of the text that code page 936 cannot store, as
    // its code point; 0 when every one can be stored (GetText would turn
    // such a character into "?").
    virtual uint32_t FirstUnstorableCharacter() { return 0; }
};

// The grid's view: what the list view that shows the RecordGrid knows beyond
// the cells themselves.
class GridViewPort {
  public:
    virtual ~GridViewPort() = default;
    // Index of the first selected row, -1 when none is selected.
    virtual int CurrentRow() = 0;
    virtual int ColumnCount() = 0;
    virtual int ColumnWidth(int column) = 0;
    // False when the grid is set to show no column header.
    virtual bool HeaderShown() = 0;
    // Height of the header window's screen rectangle (bottom - top); 0 when
    // the rectangle cannot be had.
    virtual int HeaderWindowHeight() = 0;
    // The vertical scroll position: for the report grid, the first visible row.
    virtual int VerticalScrollPosition() = 0;
    virtual Rect GetBounds() = 0;
    virtual void SetBounds(const Rect& bounds) = 0;
    virtual void SetGridLines(bool on) = 0;
    // Installs the 1 x 24 image list as the grid's and its header's image
    // list, which gives rows a pitch of 25 pixels.
    virtual void InstallRowHeightImages() = 0;

    // The distance from one row's top to the next one's, as the list view
    // lays its rows out (measured from an item's rectangle); 0 when it has
    // no row to measure.
    virtual int RowPitch() = 0;
    // The columns from left to right as the header shows them (they can be
    // dragged); empty means index order.
    virtual std::vector<int> ColumnOrder() { return {}; }
    // A length given in pixels at 96 DPI, at the grid's DPI.
    virtual int ScalePixels(int pixelsAt96) { return pixelsAt96; }

    // Working the grid: the keyboard, the edit commands and the clipboard.
    // The horizontal scroll position in pixels (0: the first column's left
    // edge at the grid's left edge).
    virtual int HorizontalScrollPosition() = 0;
    // The selected rows as ranges (first, last), in row order.
    virtual std::vector<std::pair<int, int>> SelectedRanges() = 0;
    // Selects exactly rows first..last, with the keyboard focus on row focus.
    virtual void SelectRows(int first, int last, int focus) = 0;
    virtual void SelectAllRows() = 0;
    // Scrolls so that the row and the content pixels left..right (the cell's
    // columns, scroll position 0) are in view.
    virtual void ShowCell(int row, int left, int right) = 0;
    // The list view shows `rows` rows from now on (it learns of a change of
    // the model at once, not when the change notice arrives).
    virtual void ShowRowCount(int rows) = 0;
    // Rows that fit the visible area whole.
    virtual int RowsPerPage() = 0;
    virtual void Focus() = 0;
    // Draws the grid again (the current cell moved).
    virtual void Redraw() = 0;
};

}  // namespace hetian
