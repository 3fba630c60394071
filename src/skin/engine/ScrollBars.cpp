// ScrollBars: the arrows, track and thumb of a dressed list view's scroll
// bars painted in the skin's colours over the system's drawing.
#include "skin/engine/ScrollBars.h"

#include <oleacc.h>

#include <algorithm>
#include <cstring>

#include "core/win32/Handles.h"

namespace hetian::engine {

namespace {

SCROLLBARINFO InfoOf(HWND list, LONG which) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(list, which, &info))
        info.rgstate[0] = STATE_SYSTEM_INVISIBLE;
    return info;
}

bool Shown(const SCROLLBARINFO& info) {
    return !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) &&
           info.rcScrollBar.right > info.rcScrollBar.left &&
           info.rcScrollBar.bottom > info.rcScrollBar.top;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    win32::Brush brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.Get());
}

// An arrow button: the skin's button face and border, a triangle pointing
// `direction` (0 up, 1 down, 2 left, 3 right) in the button's text colour.
void Arrow(HDC dc, RECT r, int direction, Theme& theme) {
    Fill(dc, r, theme.Colour(SkinRole::ButtonFace));
    win32::Brush border(CreateSolidBrush(theme.Colour(SkinRole::ButtonBorder)));
    FrameRect(dc, &r, border.Get());
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int s = std::max(2, static_cast<int>(std::min(r.right - r.left, r.bottom - r.top)) / 4);
    POINT p[3];
    switch (direction) {
        case 0:
            p[0] = {cx - s, cy + s / 2};
            p[1] = {cx + s, cy + s / 2};
            p[2] = {cx, cy - s / 2 - 1};
            break;
        case 1:
            p[0] = {cx - s, cy - s / 2};
            p[1] = {cx + s, cy - s / 2};
            p[2] = {cx, cy + s / 2 + 1};
            break;
        case 2:
            p[0] = {cx + s / 2, cy - s};
            p[1] = {cx + s / 2, cy + s};
            p[2] = {cx - s / 2 - 1, cy};
            break;
        default:
            p[0] = {cx - s / 2, cy - s};
            p[1] = {cx - s / 2, cy + s};
            p[2] = {cx + s / 2 + 1, cy};
            break;
    }
    win32::Brush glyph(CreateSolidBrush(theme.Colour(SkinRole::ButtonText)));
    win32::Pen pen(CreatePen(PS_SOLID, 1, theme.Colour(SkinRole::ButtonText)));
    win32::SelectedObject selectedBrush(dc, glyph.Get());
    win32::SelectedObject selectedPen(dc, pen.Get());
    Polygon(dc, p, 3);
}

void PaintBar(HDC dc, const SCROLLBARINFO& info, bool vertical, const RECT& window, Theme& theme) {
    RECT bar = info.rcScrollBar;
    OffsetRect(&bar, -window.left, -window.top);
    const COLORREF track = Theme::Blend(theme.Colour(SkinRole::GridBackground),
                                        theme.Colour(SkinRole::GridText), 0.12);
    Fill(dc, bar, track);
    // The arrow buttons are as long as the bar is thick (what the system
    // draws; its dxyLineButton is not to be relied on under Wine).
    const int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    const int button = std::min(thickness, length / 2);
    RECT first = bar, second = bar, thumb = bar;
    if (vertical) {
        first.bottom = first.top + button;
        second.top = second.bottom - button;
        thumb.top = bar.top + info.xyThumbTop;
        thumb.bottom = bar.top + info.xyThumbBottom;
    } else {
        first.right = first.left + button;
        second.left = second.right - button;
        thumb.left = bar.left + info.xyThumbTop;
        thumb.right = bar.left + info.xyThumbBottom;
    }
    Arrow(dc, first, vertical ? 0 : 2, theme);
    Arrow(dc, second, vertical ? 1 : 3, theme);
    if (info.xyThumbBottom > info.xyThumbTop) {
        InflateRect(&thumb, vertical ? -2 : 0, vertical ? 0 : -2);
        Fill(dc, thumb, Theme::Blend(track, theme.Colour(SkinRole::Accent), 0.6));
    }
}

}  // namespace

void PaintScrollBars(HWND list, ScrollBarsState& state, Theme& theme) {
    state.vertical = InfoOf(list, OBJID_VSCROLL);
    state.horizontal = InfoOf(list, OBJID_HSCROLL);
    const bool v = Shown(state.vertical), h = Shown(state.horizontal);
    if (!v && !h)
        return;
    RECT window{};
    GetWindowRect(list, &window);
    const win32::WholeWindowDC frame(list);
    if (!frame)
        return;
    const HDC dc = frame.Get();
    if (v)
        PaintBar(dc, state.vertical, true, window, theme);
    if (h)
        PaintBar(dc, state.horizontal, false, window, theme);
    if (v && h) {
        RECT corner{state.vertical.rcScrollBar.left, state.horizontal.rcScrollBar.top,
                    state.vertical.rcScrollBar.right, state.horizontal.rcScrollBar.bottom};
        OffsetRect(&corner, -window.left, -window.top);
        Fill(dc, corner, theme.Colour(SkinRole::GridBackground));
    }
}

bool ScrollBarsChanged(HWND list, const ScrollBarsState& state) {
    const SCROLLBARINFO v = InfoOf(list, OBJID_VSCROLL);
    const SCROLLBARINFO h = InfoOf(list, OBJID_HSCROLL);
    return std::memcmp(&v, &state.vertical, sizeof v) != 0 ||
           std::memcmp(&h, &state.horizontal, sizeof h) != 0;
}

}  // namespace hetian::engine
