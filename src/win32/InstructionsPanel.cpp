// InstructionsPanel: the usage panel's order among its siblings and its
// padded painting.
#include "win32/InstructionsPanel.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "core/win32/Handles.h"
#include "win32/Dpi.h"

namespace hetian::win32 {

namespace {

constexpr UINT_PTR kPanelSubclass = 12;

struct PanelState {
    HWND strip;
    LogPort* log;
};

std::wstring TextOf(HWND hwnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        std::max(0, GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())))));
    return text;
}

// The rectangle the lines go in: the client area less the padding.
RECT TextArea(HWND panel) {
    RECT area{};
    GetClientRect(panel, &area);
    const int padding = ScaleToDpi(kPanelPadding, DpiOf(panel));
    InflateRect(&area, -padding, -padding);
    return area;
}

void Paint(HWND panel, HDC dc) {
    RECT client{};
    GetClientRect(panel, &client);
    // The colours the parent gives (the skin's, under a skin): its answer
    // sets the DC's text colour too.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(panel), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(panel)));
    FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    auto font = reinterpret_cast<HFONT>(SendMessageW(panel, WM_GETFONT, 0, 0));
    SelectedObject selected(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    SetBkMode(dc, TRANSPARENT);
    RECT area = TextArea(panel);
    const std::wstring text = TextOf(panel);
    // As the static control lays out its text (SS_LEFT, SS_NOPREFIX).
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data) {
    auto* state = reinterpret_cast<PanelState*>(data);
    LRESULT result = 0;
    bool handled = false;
    RunGuarded(state->log, "usage panel", [&] {
        switch (message) {
            case WM_WINDOWPOSCHANGING: {
                // Brought to the top when shown: it goes just below the strip
                // instead, still above the grid.
                auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
                if (!(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter == HWND_TOP &&
                    state->strip != nullptr)
                    pos->hwndInsertAfter = state->strip;
                break;
            }
            case WM_ERASEBKGND:
                result = TRUE;  // the paint fills it
                handled = true;
                break;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd, &ps);
                Paint(hwnd, dc);
                EndPaint(hwnd, &ps);
                handled = true;
                break;
            }
            case WM_PRINTCLIENT:
                Paint(hwnd, reinterpret_cast<HDC>(wParam));
                handled = true;
                break;
            case WM_SETTEXT:
            case WM_SETFONT:
                result = DefSubclassProc(hwnd, message, wParam, lParam);
                InvalidateRect(hwnd, nullptr, TRUE);
                handled = true;
                break;
            case WM_NCDESTROY:
                RemoveWindowSubclass(hwnd, PanelProc, kPanelSubclass);
                delete state;
                state = nullptr;
                break;
            default:
                break;
        }
    });
    return handled ? result : DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void DrawPanelBelow(HWND panel, HWND strip, LogPort* log) {
    auto* state = new PanelState{strip, log};
    if (!SetWindowSubclass(panel, PanelProc, kPanelSubclass, reinterpret_cast<DWORD_PTR>(state)))
        delete state;
    SetWindowPos(panel, strip, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace hetian::win32
