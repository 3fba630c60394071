// Painters: the skin's drawing of buttons, group boxes and column headers.
#include "skin/engine/Painters.h"

#include <commctrl.h>

#include <string>

#include "core/win32/Handles.h"
#include "core/win32/HeaderCaption.h"

namespace hetian::engine {

namespace {

std::wstring TextOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, &text[0], static_cast<int>(text.size()))));
    return text;
}

// Selects the control's font into the DC for the lifetime of the object.
class FontScope {
  public:
    FontScope(HDC dc, HWND hwnd) : selected_(dc, FontOf(hwnd)) {}

  private:
    static HGDIOBJ FontOf(HWND hwnd) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        return font ? font : GetStockObject(DEFAULT_GUI_FONT);
    }
    win32::SelectedObject selected_;
};

void Frame(HDC dc, RECT r, HBRUSH brush, int thickness) {
    for (int i = 0; i < thickness && r.right > r.left && r.bottom > r.top; ++i) {
        FrameRect(dc, &r, brush);
        InflateRect(&r, -1, -1);
    }
}

}  // namespace

void ExcludeOpaqueChildren(HWND parent, HDC dc) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

namespace {

bool HidesPrefix(HWND hwnd) {
    return (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
}

void PaintPush(HWND button, HDC dc, Theme& theme, const RECT& client) {
    const LRESULT state = SendMessageW(button, BM_GETSTATE, 0, 0);
    const bool pushed = (state & BST_PUSHED) != 0;
    const bool focused = GetFocus() == button;
    const bool enabled = IsWindowEnabled(button) != FALSE;
    const bool isDefault = (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;

    const SkinRole faceRole = pushed ? SkinRole::ButtonPressedFace : SkinRole::ButtonFace;
    FillRect(dc, &client, theme.Brush(faceRole));
    Frame(dc, client, theme.Brush(SkinRole::ButtonBorder), isDefault || focused ? 2 : 1);

    RECT text = client;
    if (pushed)
        OffsetRect(&text, 1, 1);
    FontScope font(dc, button);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = theme.Colour(SkinRole::ButtonText);
    SetTextColor(dc, enabled ? ink : Theme::Blend(ink, theme.Colour(faceRole), 0.55));
    std::wstring caption = TextOf(button);
    UINT format =
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | (HidesPrefix(button) ? DT_HIDEPREFIX : 0);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format);
    if (focused && !(SendMessageW(button, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT focus = client;
        InflateRect(&focus, -4, -4);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
    }
}

void PaintMark(HWND button, HDC dc, Theme& theme, const RECT& client, bool radio) {
    FillRect(dc, &client, theme.Brush(SkinRole::WindowBackground));
    const LRESULT check = SendMessageW(button, BM_GETCHECK, 0, 0);
    const bool enabled = IsWindowEnabled(button) != FALSE;
    const int size = 13;
    const int top = client.top + (client.bottom - client.top - size) / 2;
    RECT box{client.left, top, client.left + size, top + size};

    {
        const win32::Pen border(CreatePen(PS_SOLID, 1, theme.Colour(SkinRole::ButtonBorder)));
        const win32::SelectedObject borderPen(dc, border.Get());
        const win32::SelectedObject fill(dc, theme.Brush(SkinRole::EditBackground));
        if (radio) {
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
            if (check == BST_CHECKED) {
                const win32::Pen dot(CreatePen(PS_SOLID, 1, theme.Colour(SkinRole::Accent)));
                const win32::SelectedObject dotPen(dc, dot.Get());
                const win32::SelectedObject dotFill(dc, theme.Brush(SkinRole::Accent));
                Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
            }
        } else {
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
            if (check != BST_UNCHECKED) {
                const win32::Pen mark(CreatePen(PS_SOLID, 2, theme.Colour(SkinRole::Accent)));
                const win32::SelectedObject markPen(dc, mark.Get());
                if (check == BST_CHECKED) {
                    POINT tick[3] = {{box.left + 3, box.top + 6},
                                     {box.left + 5, box.top + 9},
                                     {box.left + 10, box.top + 3}};
                    Polyline(dc, tick, 3);
                } else {
                    RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
                    FillRect(dc, &inner, theme.Brush(SkinRole::Accent));
                }
            }
        }
    }

    RECT text{box.right + 4, client.top, client.right, client.bottom};
    FontScope font(dc, button);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = theme.Colour(SkinRole::LabelText);
    SetTextColor(dc,
                 enabled ? ink : Theme::Blend(ink, theme.Colour(SkinRole::WindowBackground), 0.55));
    std::wstring caption = TextOf(button);
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | (HidesPrefix(button) ? DT_HIDEPREFIX : 0);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format);
    if (GetFocus() == button && !(SendMessageW(button, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT measured = text;
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured,
                  format | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        measured.top = client.top + (client.bottom - client.top - height) / 2 - 1;
        measured.bottom = measured.top + height + 2;
        measured.left -= 1;
        measured.right += 1;
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &measured);
    }
}

void PaintGroup(HWND group, HDC dc, Theme& theme, const RECT& client) {
    const int saved = SaveDC(dc);
    FillRect(dc, &client, theme.Brush(SkinRole::WindowBackground));
    FontScope font(dc, group);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT frame = client;
    frame.top += tm.tmHeight / 2;
    Frame(dc, frame, theme.Brush(SkinRole::GroupFrame), 1);
    std::wstring caption = TextOf(group);
    if (!caption.empty()) {
        RECT text{client.left + 8, client.top, client.right - 8, client.top + tm.tmHeight};
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        InflateRect(&text, 2, 0);
        FillRect(dc, &text, theme.Brush(SkinRole::WindowBackground));
        InflateRect(&text, -2, 0);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, theme.Colour(SkinRole::GroupText));
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_LEFT | DT_SINGLELINE);
    }
    RestoreDC(dc, saved);
}

}  // namespace

ButtonShape ShapeOf(HWND button) {
    const LONG style = GetWindowLongW(button, GWL_STYLE);
    if (style & (BS_ICON | BS_BITMAP))
        return ButtonShape::Foreign;
    switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return ButtonShape::Push;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return (style & BS_PUSHLIKE) ? ButtonShape::Push : ButtonShape::Radio;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return (style & BS_PUSHLIKE) ? ButtonShape::Push : ButtonShape::Check;
        case BS_GROUPBOX:
            return ButtonShape::Group;
        default:
            return ButtonShape::Foreign;
    }
}

void PaintButton(HWND button, HDC dc, Theme& theme) {
    RECT client;
    GetClientRect(button, &client);
    switch (ShapeOf(button)) {
        case ButtonShape::Push:
            PaintPush(button, dc, theme, client);
            break;
        case ButtonShape::Radio:
            PaintMark(button, dc, theme, client, true);
            break;
        case ButtonShape::Check:
            PaintMark(button, dc, theme, client, false);
            break;
        case ButtonShape::Group:
            PaintGroup(button, dc, theme, client);
            break;
        case ButtonShape::Foreign:
            break;
    }
}

void DrawHeaderItem(HWND header, HDC dc, Theme& theme, int item, const RECT& bounds, bool pressed) {
    const SkinRole face = pressed ? SkinRole::ButtonPressedFace : SkinRole::HeaderBackground;
    FillRect(dc, &bounds, theme.Brush(face));
    RECT bottom{bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom};
    FillRect(dc, &bottom, theme.Brush(SkinRole::GroupFrame));
    RECT divider{bounds.right - 1, bounds.top + 3, bounds.right, bounds.bottom - 3};
    FillRect(dc, &divider, theme.Brush(SkinRole::GroupFrame));

    wchar_t buffer[260] = {};
    HDITEMW hdi{};
    hdi.mask = HDI_TEXT | HDI_FORMAT;
    hdi.pszText = buffer;
    hdi.cchTextMax = static_cast<int>(sizeof buffer / sizeof buffer[0]);
    if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(item),
                      reinterpret_cast<LPARAM>(&hdi)))
        return;
    // The caption and a sorted column's arrow, as the program's own look
    // draws them, in the header's colours.
    RECT text{bounds.left, bounds.top, bounds.right, bounds.bottom - 1};
    if (pressed)
        OffsetRect(&text, 1, 1);
    win32::DrawHeaderCaption(dc, text, buffer, hdi.fmt,
                             theme.Colour(pressed ? SkinRole::ButtonText : SkinRole::HeaderText),
                             GetDeviceCaps(dc, LOGPIXELSY));
}

void FillHeaderRest(HWND header, HDC dc, Theme& theme) {
    RECT client;
    GetClientRect(header, &client);
    // Right of the right-most column, whichever column is shown last.
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    int right = client.left;
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item)) &&
            item.right > right)
            right = item.right;
    }
    if (right >= client.right)
        return;
    RECT rest{right, client.top, client.right, client.bottom};
    FillRect(dc, &rest, theme.Brush(SkinRole::HeaderBackground));
    rest.top = rest.bottom - 1;
    FillRect(dc, &rest, theme.Brush(SkinRole::GroupFrame));
}

}  // namespace hetian::engine
