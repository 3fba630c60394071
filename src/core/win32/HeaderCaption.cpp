// HeaderCaption: where a header item's caption and sort arrow go.
#include "core/win32/HeaderCaption.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "core/win32/Handles.h"

namespace hetian::win32 {

namespace {

int Scaled(int pixels, int dpi) {
    return MulDiv(pixels, dpi > 0 ? dpi : 96, 96);
}

// The triangle, its point up (ascending) or down, with its top left at
// (left, top).
void DrawArrow(HDC dc, int left, int top, int height, bool up, COLORREF ink) {
    const Brush brush(CreateSolidBrush(ink));
    if (!brush)
        return;
    const int middle = left + height - 1;
    for (int row = 0; row < height; ++row) {
        const int half = up ? row : height - 1 - row;
        RECT line{middle - half, top + row, middle + half + 1, top + row + 1};
        FillRect(dc, &line, brush.Get());
    }
}

}  // namespace

int SortArrowHeight(int dpi) {
    return std::max(3, Scaled(4, dpi));
}

void DrawHeaderCaption(HDC dc, const RECT& item, const wchar_t* caption, int format, COLORREF ink,
                       int dpi) {
    const int padding = Scaled(6, dpi);  // the header's own margin
    const int least = Scaled(2, dpi);    // the margin a crowded item keeps
    const int gap = Scaled(4, dpi);      // between the caption and the arrow
    const int length = static_cast<int>(std::wcslen(caption));
    SIZE text{};
    GetTextExtentPoint32W(dc, caption, length, &text);
    const int arrowWidth = SortArrowWidth(dpi);
    const bool sorted = (format & (HDF_SORTUP | HDF_SORTDOWN)) != 0;

    // The caption and, beside it, the arrow: the block is placed as the
    // item's alignment asks, inside the header's margins, and where a
    // sorted column is crowded the margins shrink before anything is left
    // out.
    const int block = static_cast<int>(text.cx) + (sorted ? gap + arrowWidth : 0);
    int margin = padding;
    if (sorted && block + 2 * margin > item.right - item.left)
        margin = std::max(least, (static_cast<int>(item.right - item.left) - block) / 2);
    const bool arrow = sorted && block + 2 * margin <= item.right - item.left;
    const int shown = arrow ? block : static_cast<int>(text.cx);
    int left = item.left + margin;
    const int room = static_cast<int>(item.right - item.left) - 2 * margin;
    if (shown < room) {
        const int justify = format & HDF_JUSTIFYMASK;
        if (justify == HDF_CENTER)
            left += (room - shown) / 2;
        else if (justify == HDF_RIGHT)
            left += room - shown;
    }

    // The caption's rectangle reaches to the arrow (or the margin), not just
    // to its measured width: a last letter whose ink overhangs its advance
    // is not cut.
    const int captionRight =
        arrow ? left + static_cast<int>(text.cx) + gap - 1 : static_cast<int>(item.right) - margin;
    RECT box{left, item.top, std::max(left, captionRight), item.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    DrawTextW(dc, caption, length, &box,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (!arrow)
        return;
    const int height = SortArrowHeight(dpi);
    const int top =
        static_cast<int>(item.top) + (static_cast<int>(item.bottom - item.top) - height) / 2;
    DrawArrow(dc, left + static_cast<int>(text.cx) + gap, top, height, (format & HDF_SORTUP) != 0,
              ink);
}

}  // namespace hetian::win32
