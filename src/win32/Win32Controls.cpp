// WindowControl and ListGridView: the control ports over real windows and
// the owner-data list view.
#include "win32/Win32Controls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "core/GbkText.h"
#include "win32/Dpi.h"

namespace hetian::win32 {

Text WindowControl::GetText() {
    const int length = GetWindowTextLengthW(hwnd_);
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd_, wide.data(), length + 1);
    wide.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return WideToGbk(wide);
}

void WindowControl::SetText(const Text& text) {
    SetWindowTextW(hwnd_, GbkToWide(text).c_str());
}

Rect WindowControl::GetBounds() {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    HWND parent = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd_) : nullptr;
    if (parent != nullptr)
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void WindowControl::SetBounds(const Rect& b) {
    SetWindowPos(hwnd_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect WindowControl::GetClientArea() {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return Rect{0, 0, r.right - r.left, r.bottom - r.top};
}

bool WindowControl::IsVisible() {
    return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void WindowControl::SetVisible(bool visible) {
    if (visible) {
        // A control shown over others (the cell editor over the grid, the
        // usage panel) comes to the top of its siblings.
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

void WindowControl::Focus() {
    SetFocus(hwnd_);
}

bool WindowControl::IsChecked() {
    return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WindowControl::SelectText(int start, int end) {
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

uint32_t WindowControl::FirstUnstorableCharacter() {
    const int length = GetWindowTextLengthW(hwnd_);
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd_, wide.data(), length + 1);
    wide.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return FirstCharacterOutsideGbk(wide);
}

int ListGridView::CurrentRow() {
    return selected_.First();
}

int ListGridView::ColumnCount() {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int ListGridView::ColumnWidth(int column) {
    return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, column, 0));
}

bool ListGridView::HeaderShown() {
    return (GetWindowLongW(list_, GWL_STYLE) & LVS_NOCOLUMNHEADER) == 0;
}

int ListGridView::HeaderWindowHeight() {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    RECT r{0, 0, 0, 0};
    GetWindowRect(header, &r);
    return static_cast<int>(r.bottom - r.top);
}

int ListGridView::VerticalScrollPosition() {
    return GetScrollPos(list_, SB_VERT);
}

void ListGridView::SetGridLines(bool on) {
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, on ? LVS_EX_GRIDLINES : 0);
}

void ListGridView::InstallRowHeightImages() {
    // The image's height follows the grid's DPI: 24 at 96 DPI.
    const int height = ScaleToDpi(24, DpiOf(list_));
    ImageList images;
    if (!rowHeightImages_ || rowHeightImagesHeight_ != height) {
        // One image, 1 x height: rows become that high plus one pixel of
        // spacing, a pitch of 25 at 96 DPI. No row shows it (the grid
        // answers I_IMAGENONE).
        images.Reset(ImageList_Create(1, height, ILC_COLOR32 | ILC_MASK, 1, 0));
        WindowDC screen(nullptr);
        Bitmap image(CreateCompatibleBitmap(screen.Get(), 1, height));
        Bitmap mask(CreateCompatibleBitmap(screen.Get(), 1, height));
        {
            // White image, white mask: the image is wholly transparent,
            // should a list ever draw it.
            MemoryDC dc(CreateCompatibleDC(screen.Get()));
            RECT all{0, 0, 1, height};
            for (HBITMAP bitmap : {image.Get(), mask.Get()}) {
                SelectedObject selected(dc.Get(), bitmap);
                FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            }
        }
        // The list copies both bitmaps; ours go at the end of the scope.
        ImageList_Add(images.Get(), image.Get(), mask.Get());
    }
    HIMAGELIST installed = images ? images.Get() : rowHeightImages_.Get();
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(installed));
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    if (header)
        SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(installed));
    if (images) {
        // The list no longer holds the old images: they may go now.
        rowHeightImages_ = std::move(images);
        rowHeightImagesHeight_ = height;
    }
}

int ListGridView::RowPitch() {
    RECT first{};
    first.left = LVIR_BOUNDS;
    if (SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) <= 0 ||
        !SendMessageW(list_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)))
        return 0;
    return first.bottom - first.top;
}

std::vector<int> ListGridView::ColumnOrder() {
    std::vector<int> order(static_cast<size_t>(std::max(ColumnCount(), 0)));
    if (order.empty() || !SendMessageW(list_, LVM_GETCOLUMNORDERARRAY, order.size(),
                                       reinterpret_cast<LPARAM>(order.data())))
        return {};
    return order;
}

int ListGridView::ScalePixels(int pixelsAt96) {
    WindowDC dc(list_);
    const int dpi = dc.Get() ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96;
    return MulDiv(pixelsAt96, dpi > 0 ? dpi : 96, 96);
}

int ListGridView::HorizontalScrollPosition() {
    // In report view the horizontal scroll position counts pixels.
    return GetScrollPos(list_, SB_HORZ);
}

void ListGridView::SelectRows(int first, int last, int focus) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMW on{};
    on.stateMask = LVIS_SELECTED;
    on.state = LVIS_SELECTED;
    const int rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    if (first <= 0 && last >= rows - 1 && rows > 0) {
        // Every row: one message, not one per row.
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&on));
    } else {
        for (int r = std::max(first, 0); r <= last && r < rows; ++r)
            SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(r),
                         reinterpret_cast<LPARAM>(&on));
    }
    if (focus >= 0) {
        LVITEMW focused{};
        focused.stateMask = LVIS_FOCUSED;
        focused.state = LVIS_FOCUSED;
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(focus),
                     reinterpret_cast<LPARAM>(&focused));
        SendMessageW(list_, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(focus));
    }
}

void ListGridView::SelectAllRows() {
    LVITEMW all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
}

void ListGridView::ShowCell(int row, int left, int right) {
    if (row >= 0)
        SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT client{};
    GetClientRect(list_, &client);
    const int scroll = HorizontalScrollPosition();
    const int width = client.right - client.left;
    int dx = 0;
    if (left < scroll)
        dx = left - scroll;
    else if (right > scroll + width)
        dx = std::min(right - (scroll + width), left - scroll);
    if (dx != 0)
        SendMessageW(list_, LVM_SCROLL, static_cast<WPARAM>(dx), 0);
}

void ListGridView::ShowRowCount(int rows) {
    if (SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) != rows)
        SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows),
                     LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

int ListGridView::RowsPerPage() {
    return static_cast<int>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
}

bool ListGridView::OnNotify(const NMHDR& header) {
    if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (!(change.uChanged & LVIF_STATE))
            return false;
        const bool was = (change.uOldState & LVIS_SELECTED) != 0;
        const bool now = (change.uNewState & LVIS_SELECTED) != 0;
        if (was == now)
            return false;
        if (change.iItem >= 0) {
            if (now)
                selected_.Select(change.iItem, change.iItem);
            else
                selected_.Deselect(change.iItem, change.iItem);
        } else if (now) {
            // Every row at once.
            const int rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
            selected_.Select(0, rows - 1);
        } else {
            selected_.Clear();
        }
        return true;
    }
    if (header.code == LVN_ODSTATECHANGED) {
        const auto& range = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
        const bool was = (range.uOldState & LVIS_SELECTED) != 0;
        const bool now = (range.uNewState & LVIS_SELECTED) != 0;
        if (was == now)
            return false;
        if (now)
            selected_.Select(range.iFrom, range.iTo);
        else
            selected_.Deselect(range.iFrom, range.iTo);
        return true;
    }
    return false;
}

}  // namespace hetian::win32
