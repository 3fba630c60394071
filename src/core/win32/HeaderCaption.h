// HeaderCaption: a column header item's caption and sort arrow, drawn alike
// in every look (the program draws its own look's header, the skin engine a
// skin's). The caption stands where the header puts it and is drawn whole
// whenever it fits the column: only a caption wider than its column ends in
// an ellipsis. A sorted column's arrow (the item's HDF_SORTUP or
// HDF_SORTDOWN) is drawn in the caption's colour just right of it, where it
// fits beside the whole caption; in a column too narrow for both, the
// caption keeps its room and no arrow is drawn.
#pragma once

#include <windows.h>

namespace hetian::win32 {

// The arrow's size at `dpi`: a triangle `height` rows high, 2 * height - 1
// pixels wide at its base.
int SortArrowHeight(int dpi);
inline int SortArrowWidth(int dpi) {
    return 2 * SortArrowHeight(dpi) - 1;
}

// Draws the caption in the DC's font and the sort arrow of an item of
// format `format` (HDF_* flags) in `ink`, inside `item` (the item's
// rectangle less its borders), with the paddings and the arrow scaled to
// `dpi`. The background is the caller's.
void DrawHeaderCaption(HDC dc, const RECT& item, const wchar_t* caption, int format, COLORREF ink,
                       int dpi);

}  // namespace hetian::win32
