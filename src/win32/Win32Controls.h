// The control ports over real Win32 controls, called on the UI thread.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "core/win32/Handles.h"
#include "editor/RowSelection.h"
#include "ports/ControlPorts.h"

namespace hetian::win32 {

// Any window or control: text, geometry (in the parent's client coordinates,
// or on screen for a top-level window), visibility, focus, checked state.
class WindowControl : public ControlPort {
  public:
    explicit WindowControl(HWND hwnd) : hwnd_(hwnd) {}
    HWND Handle() const { return hwnd_; }

    Text GetText() override;
    void SetText(const Text& text) override;
    Rect GetBounds() override;
    void SetBounds(const Rect& bounds) override;
    Rect GetClientArea() override;
    bool IsVisible() override;
    void SetVisible(bool visible) override;
    void Focus() override;
    bool IsChecked() override;
    void SelectText(int start, int end) override;
    uint32_t FirstUnstorableCharacter() override;

  private:
    HWND hwnd_;
};

// The report list view that shows the RecordGrid. It keeps the selected rows
// itself from the selection notifications, because asking the control for
// the first selected row costs time linear in the row count under Wine.
class ListGridView : public GridViewPort {
  public:
    explicit ListGridView(HWND list) : list_(list), control_(list) {}
    HWND Handle() const { return list_; }

    int CurrentRow() override;
    int ColumnCount() override;
    int ColumnWidth(int column) override;
    bool HeaderShown() override;
    int HeaderWindowHeight() override;
    int VerticalScrollPosition() override;
    Rect GetBounds() override { return control_.GetBounds(); }
    void SetBounds(const Rect& bounds) override { control_.SetBounds(bounds); }
    void SetGridLines(bool on) override;
    void InstallRowHeightImages() override;
    int RowPitch() override;
    std::vector<int> ColumnOrder() override;
    int ScalePixels(int pixelsAt96) override;
    int HorizontalScrollPosition() override;
    std::vector<std::pair<int, int>> SelectedRanges() override { return selected_.Ranges(); }
    void SelectRows(int first, int last, int focus) override;
    void SelectAllRows() override;
    void ShowCell(int row, int left, int right) override;
    int RowsPerPage() override;
    void ShowRowCount(int rows) override;
    void Focus() override { SetFocus(list_); }
    void Redraw() override { InvalidateRect(list_, nullptr, FALSE); }

    // The list view's notifications, on the UI thread. Returns true when the
    // notification was a selection change.
    bool OnNotify(const NMHDR& header);

  private:
    HWND list_;
    WindowControl control_;
    ImageList rowHeightImages_;
    int rowHeightImagesHeight_ = 0;
    RowSelection selected_;
};

}  // namespace hetian::win32
