// The ports: the few things the program's behaviour needs from the window
// system, written as small interfaces. The Win32 shell implements them over
// real controls; the tests implement them in memory.
//
// Threads: every call is whole. A call made from a worker thread on a control
// port is carried out on the UI thread while the worker waits; a call on a
// control whose window no longer exists does nothing and reads as empty.
#pragma once

#include <functional>

#include "app/Text.h"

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
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Gives the control the keyboard focus.
    virtual void Focus() = 0;
    // Radio buttons: the checked state. Other controls: false.
    virtual bool IsChecked() = 0;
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
};

// Message boxes, modal for the calling thread only (no owner window).
class MessagePort {
  public:
    virtual ~MessagePort() = default;
    // A message with a single OK button and no icon.
    virtual void Inform(const Text& text, const Text& caption) = 0;
    // An error with an OK button.
    virtual void Error(const Text& text, const Text& caption) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const Text& text, const Text& caption) = 0;
};

// The desktop shell's "open" action, for a web address.
class ShellPort {
  public:
    virtual ~ShellPort() = default;
    virtual void Open(const Text& address) = 0;
};

// Worker threads for the commands. Start returns false when no thread could
// be started (the work then does not run).
class WorkerPort {
  public:
    virtual ~WorkerPort() = default;
    virtual bool Start(std::function<void()> work) = 0;
};

// The four summary boxes of the summary strip, 编辑框3 to 编辑框6.
struct SummaryBoxes {
    ControlPort& income;     // 编辑框3, "P2P总收入："
    ControlPort& expense;    // 编辑框4, "P2P总支出："
    ControlPort& netProfit;  // 编辑框5, "P2P净利润："
    ControlPort& total;      // 编辑框6, "总收入：" (shows the net profit too)
};

}  // namespace hetian
