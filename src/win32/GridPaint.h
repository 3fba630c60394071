// GridPaint: the grid's custom draw. Over the list view's own drawing (the
// full-row selection) it draws a frame around the current cell, and after a
// recalculation it gives the input cells that count differently from how
// they read (LedgerView::CountsAs) a light warning background.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ledger/LedgerView.h"

namespace hetian::win32 {

// The warning background and the frame's colour.
inline constexpr COLORREF kCountsDifferentlyBackground = RGB(255, 236, 179);
inline constexpr COLORREF kCurrentCellFrame = RGB(0, 0, 0);
// The frame's width at 96 DPI.
inline constexpr int kCurrentCellFrameWidth = 2;

// The answer to the grid's NM_CUSTOMDRAW.
LRESULT PaintGrid(NMLVCUSTOMDRAW& draw, const LedgerView& view, HWND grid);

// The rectangle of a cell in the grid's client coordinates, as the list view
// lays it out (column 0 too, whose own rectangle would be the whole row).
bool GridCellRect(HWND grid, int row, int column, RECT* rect);

}  // namespace hetian::win32
