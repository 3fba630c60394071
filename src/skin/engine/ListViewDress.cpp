// ListViewDress: the list view's colours, grid lines and header under a skin.
#include "skin/engine/ListViewDress.h"

#include <algorithm>

#include "core/win32/Handles.h"
#include "skin/engine/Painters.h"

namespace hetian::engine {

namespace {

void Apply(HWND list, ListViewState& state, COLORREF back, COLORREF text, COLORREF textBack,
           bool gridLines) {
    state.setting = true;
    ListView_SetBkColor(list, back);
    ListView_SetTextColor(list, text);
    ListView_SetTextBkColor(list, textBack);
    ListView_SetExtendedListViewStyleEx(list, LVS_EX_GRIDLINES, gridLines ? LVS_EX_GRIDLINES : 0);
    state.setting = false;
}

// The line colour: a little of the text in the background.
COLORREF GridLineColour(const Theme& theme) {
    return Theme::Blend(theme.Colour(SkinRole::GridBackground), theme.Colour(SkinRole::GridText),
                        0.22);
}

}  // namespace

void DressListView(HWND list, ListViewState& state, const Theme* theme) {
    if (theme) {
        if (!state.taken) {
            state.back = ListView_GetBkColor(list);
            state.text = ListView_GetTextColor(list);
            state.textBack = ListView_GetTextBkColor(list);
            state.gridLines = (ListView_GetExtendedListViewStyle(list) & LVS_EX_GRIDLINES) != 0;
            state.taken = true;
        }
        const COLORREF back = theme->Colour(SkinRole::GridBackground);
        Apply(list, state, back, theme->Colour(SkinRole::GridText), back, false);
    } else if (state.taken) {
        Apply(list, state, state.back, state.text, state.textBack, state.gridLines);
        state.taken = false;
    }
}

bool TakeListViewMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                         ListViewState& state, LRESULT& result) {
    if (!state.taken || state.setting)
        return false;
    switch (message) {
        case LVM_SETBKCOLOR:
            state.back = static_cast<COLORREF>(lParam);
            result = TRUE;
            return true;
        case LVM_SETTEXTCOLOR:
            state.text = static_cast<COLORREF>(lParam);
            result = TRUE;
            return true;
        case LVM_SETTEXTBKCOLOR:
            state.textBack = static_cast<COLORREF>(lParam);
            result = TRUE;
            return true;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            // A mask of 0 means every bit.
            const auto mask = static_cast<DWORD>(wParam);
            const bool wasGrid = state.gridLines;
            if (mask == 0 || (mask & LVS_EX_GRIDLINES))
                state.gridLines = (static_cast<DWORD>(lParam) & LVS_EX_GRIDLINES) != 0;
            result = DefSubclassProc(list, message, wParam,
                                     static_cast<LPARAM>(lParam & ~LPARAM{LVS_EX_GRIDLINES}));
            result = (result & ~LRESULT{LVS_EX_GRIDLINES}) | (wasGrid ? LVS_EX_GRIDLINES : 0);
            return true;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            result = DefSubclassProc(list, message, wParam, lParam);
            result =
                (result & ~LRESULT{LVS_EX_GRIDLINES}) | (state.gridLines ? LVS_EX_GRIDLINES : 0);
            return true;
        default:
            return false;
    }
}

LRESULT HeaderCustomDraw(const NMCUSTOMDRAW& draw, Theme& theme) {
    switch (draw.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT:
            DrawHeaderItem(draw.hdr.hwndFrom, draw.hdc, theme, static_cast<int>(draw.dwItemSpec),
                           draw.rc, (draw.uItemState & CDIS_SELECTED) != 0);
            return CDRF_SKIPDEFAULT;
        case CDDS_POSTPAINT:
            FillHeaderRest(draw.hdr.hwndFrom, draw.hdc, theme);
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

void DrawGridLines(HWND list, HDC dc, Theme& theme) {
    RECT client;
    GetClientRect(list, &client);
    HWND header = ListView_GetHeader(list);
    int top = client.top;
    if (header && IsWindowVisible(header)) {
        RECT r;
        GetWindowRect(header, &r);
        MapWindowPoints(HWND_DESKTOP, list, reinterpret_cast<POINT*>(&r), 2);
        top = std::max(top, static_cast<int>(r.bottom));
    }
    const win32::Brush lineBrush(CreateSolidBrush(GridLineColour(theme)));
    if (!lineBrush)
        return;
    HBRUSH line = lineBrush.Get();

    // Columns: the header's items, which scroll with the list.
    int right = client.left;
    const int columns = header ? Header_GetItemCount(header) : 0;
    for (int i = 0; i < columns; ++i) {
        RECT item;
        if (!Header_GetItemRect(header, i, &item))
            continue;
        MapWindowPoints(header, list, reinterpret_cast<POINT*>(&item), 2);
        RECT stroke{item.right, top, item.right + 1, client.bottom};
        FillRect(dc, &stroke, line);
        right = std::max(right, static_cast<int>(item.right));
    }
    right = std::min(right + 1, static_cast<int>(client.right));

    // Rows: from the first one shown, at its pitch, down to the bottom.
    const int count = ListView_GetItemCount(list);
    RECT first;
    if (count > 0 && ListView_GetItemRect(list, ListView_GetTopIndex(list), &first, LVIR_BOUNDS)) {
        const int pitch = first.bottom - first.top;
        for (int y = first.bottom - 1; pitch > 0 && y < client.bottom; y += pitch) {
            if (y < top)
                continue;
            RECT stroke{client.left, y, right, y + 1};
            FillRect(dc, &stroke, line);
        }
    }
}

}  // namespace hetian::engine
