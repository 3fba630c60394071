// HeaderPaint: the own look's header items drawn in full.
#include "win32/HeaderPaint.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "core/win32/Handles.h"
#include "core/win32/HeaderCaption.h"

namespace hetian::win32 {

namespace {

// The face of one item, pressed or not, as the header itself draws it.
void DrawFace(HWND header, HDC dc, const RECT& bounds, bool pressed, bool hot) {
    // Stays empty when visual styles are off or the header has no theme data; the classic face
    // below is drawn then.
    const ThemeData theme(IsAppThemed() ? OpenThemeData(header, L"HEADER") : nullptr);
    if (theme) {
        // Pressed wins over hot, as an item held down is usually under the pointer too.
        const int state = pressed ? HIS_PRESSED : hot ? HIS_HOT : HIS_NORMAL;
        DrawThemeBackground(theme.Get(), dc, HP_HEADERITEM, state, &bounds, nullptr);
        return;
    }
    RECT face = bounds;
    FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
    if (pressed)
        DrawEdge(dc, &face, BDR_RAISEDOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
    else
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
}

void DrawItem(const NMCUSTOMDRAW& draw, int dpi) {
    HWND header = draw.hdr.hwndFrom;
    const bool pressed = (draw.uItemState & CDIS_SELECTED) != 0;
    DrawFace(header, draw.hdc, draw.rc, pressed, (draw.uItemState & CDIS_HOT) != 0);
    wchar_t caption[260] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = caption;
    item.cchTextMax = static_cast<int>(sizeof caption / sizeof caption[0]);
    // On failure the item keeps its face but has no caption, since PaintHeader still tells the
    // header to skip its own drawing.
    if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(draw.dwItemSpec),
                      reinterpret_cast<LPARAM>(&item)))
        return;
    RECT inside = draw.rc;
    InflateRect(&inside, 0, -1);
    // The caption moves with the pressed face: an item at (0,0)-(100,24) has its caption in
    // (0,1)-(100,23), and in (1,2)-(101,24) while pressed.
    if (pressed)
        OffsetRect(&inside, 1, 1);
    DrawHeaderCaption(draw.hdc, inside, caption, item.fmt, GetSysColor(COLOR_BTNTEXT), dpi);
}

}  // namespace

LRESULT PaintHeader(const NMCUSTOMDRAW& draw, int dpi) {
    switch (draw.dwDrawStage) {
        case CDDS_PREPAINT:
            // Without this answer the header sends no item stages, and DrawItem would not be
            // reached.
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            DrawItem(draw, dpi);
            // Keeps the header from drawing its own item over the finished one.
            return CDRF_SKIPDEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

}  // namespace hetian::win32
