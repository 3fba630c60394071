// GridPaint: the grid's custom draw. Every cell is drawn in the colours of
// the grid's look (skin/GridColours.h): its rows, the selected row with and
// without the focus, and after a recalculation the input cells that count
// differently from how they read (LedgerView::CountsAs), each readable in the
// program's own look and in every skin. Over the list view's own drawing it
// draws a frame around the current cell.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ledger/LedgerView.h"
#include "skin/GridColours.h"

namespace hetian::win32 {

// The frame's width at 96 DPI.
inline constexpr int kCurrentCellFrameWidth = 2;

// The answer to the grid's NM_CUSTOMDRAW.
LRESULT PaintGrid(NMLVCUSTOMDRAW& draw, const LedgerView& view, HWND grid);

// The grid's look: the text and background colours the list view holds (the
// program's own, or a skin's, which the skin engine puts on the list view)
// and the system's highlight colour.
GridLook GridLookOf(HWND grid);

// A cell's colours in the grid's look now (GridLookOf, CellColoursIn).
CellColours GridCellColours(HWND grid, const CellState& state);

inline COLORREF ColourRefOf(SkinColour c) {
    return RGB(c.r, c.g, c.b);
}

// The rectangle of a cell in the grid's client coordinates, as the list view
// lays it out (column 0 too, whose own rectangle would be the whole row).
bool GridCellRect(HWND grid, int row, int column, RECT* rect);

}  // namespace hetian::win32
