// LayoutKeeper: the column widths and order and the window's place read
// from [界面] and applied, and read back from the window to be stored.
#include "win32/LayoutKeeper.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "core/Log.h"
#include "ledger/WindowPlacement.h"
#include "win32/MainLayout.h"

namespace hetian::win32 {

namespace {

// Guarded: a list that cannot grow ends the enumeration, and the window is
// placed on the monitors listed so far.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    return RunGuarded(nullptr, "monitor list", [&] {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info)) {
            const RECT& r = info.rcWork;
            reinterpret_cast<std::vector<ScreenRect>*>(areas)->push_back(
                {r.left, r.top, r.right, r.bottom});
        }
    });
}

// The placement's normal rectangle is in workspace coordinates: those of the
// primary monitor's work area. Stored and placed in screen coordinates.
POINT WorkspaceOrigin() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const POINT zero{0, 0};
    if (GetMonitorInfoW(MonitorFromPoint(zero, MONITOR_DEFAULTTOPRIMARY), &info))
        return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
    return zero;
}

}  // namespace

void LayoutKeeper::ApplyStored(const StoredLayout& layout) {
    hadStored_ = layout.hasColumns || layout.hasWindow;
    if (layout.hasColumns)
        ApplyColumns(layout.columns);
    if (layout.hasWindow)
        ApplyWindow(layout.window);
}

void LayoutKeeper::ApplyColumns(const ColumnLayout& columns) {
    for (int c = 0; c < RecordGrid::kColumns; ++c)
        SendMessageW(grid_, LVM_SETCOLUMNWIDTH, c, columns.widths[static_cast<size_t>(c)]);
    std::vector<int> order(columns.order.begin(), columns.order.end());
    SendMessageW(grid_, LVM_SETCOLUMNORDERARRAY, order.size(),
                 reinterpret_cast<LPARAM>(order.data()));
    InvalidateRect(grid_, nullptr, TRUE);
}

void LayoutKeeper::ApplyWindow(const WindowBox& box) {
    std::vector<ScreenRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    // A stored size below the window's minimum grows to it before the box is
    // placed, so the grown window still lies on the monitor.
    MINMAXINFO limits{};
    SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const int width = std::max(box.width, static_cast<int>(limits.ptMinTrackSize.x));
    const int height = std::max(box.height, static_cast<int>(limits.ptMinTrackSize.y));
    const ScreenRect placed =
        PlaceOnMonitors({box.left, box.top, box.left + width, box.top + height}, areas);
    const POINT origin = WorkspaceOrigin();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_, &placement);
    placement.rcNormalPosition = {placed.left - origin.x, placed.top - origin.y,
                                  placed.right - origin.x, placed.bottom - origin.y};
    // Shown later by the program's start, maximised or not.
    placement.showCmd =
        IsWindowVisible(window_) ? (box.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL) : SW_HIDE;
    placement.flags = 0;
    SetWindowPlacement(window_, &placement);
    startMaximised_ = box.maximised;
}

ColumnLayout LayoutKeeper::Columns() const {
    ColumnLayout columns = DefaultColumnLayout();
    for (int c = 0; c < RecordGrid::kColumns; ++c)
        columns.widths[static_cast<size_t>(c)] =
            static_cast<int>(SendMessageW(grid_, LVM_GETCOLUMNWIDTH, c, 0));
    std::vector<int> order(RecordGrid::kColumns, 0);
    if (SendMessageW(grid_, LVM_GETCOLUMNORDERARRAY, order.size(),
                     reinterpret_cast<LPARAM>(order.data())))
        for (size_t i = 0; i < order.size(); ++i) columns.order[i] = order[i];
    return columns;
}

WindowBox LayoutKeeper::Window() const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_, &placement);
    const POINT origin = WorkspaceOrigin();
    const RECT& r = placement.rcNormalPosition;
    return {r.left + origin.x, r.top + origin.y, r.right - r.left, r.bottom - r.top,
            IsZoomed(window_) != FALSE};
}

bool LayoutKeeper::Store(LedgerApp& app) const {
    const ColumnLayout columns = Columns();
    const WindowBox window = Window();
    const ColumnLayout own = DefaultColumnLayout();
    const bool ownLayout = columns.widths == own.widths && columns.order == own.order &&
                           window.left == kWindowLeft && window.top == kWindowTop &&
                           window.width == kWindowWidth && window.height == kWindowHeight &&
                           !window.maximised;
    if (!hadStored_ && ownLayout)
        return true;
    return app.StoreLayout(columns, window);
}

void LayoutKeeper::Reset() {
    ApplyColumns(DefaultColumnLayout());
    if (IsZoomed(window_))
        ShowWindow(window_, SW_RESTORE);
    SetWindowPos(window_, nullptr, kWindowLeft, kWindowTop, kWindowWidth, kWindowHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    startMaximised_ = false;
}

}  // namespace hetian::win32
