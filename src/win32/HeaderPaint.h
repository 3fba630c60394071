// HeaderPaint: the grid's column header in the program's own look, through
// the header's custom draw. Each item's face is the system's (the visual
// style's header item, or without one the classic raised face); its caption
// and a sorted column's arrow are drawn by DrawHeaderCaption, as the skin
// engine draws them in a skin: the system's own drawing makes room for its
// arrow by cutting the caption (投资金额 became "投..."). Under a skin the
// engine answers the header's custom draw before this is asked.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace hetian::win32 {

// The answer to the header's NM_CUSTOMDRAW; `dpi`: the grid's.
LRESULT PaintHeader(const NMCUSTOMDRAW& draw, int dpi);

}  // namespace hetian::win32
