// GridPaint: the grid's look and the item and subitem stages of the list
// view's custom draw.
#include "win32/GridPaint.h"

#include "core/win32/Handles.h"

namespace hetian::win32 {

namespace {

SkinColour SkinColourOf(COLORREF c) {
    return SkinColour{GetRValue(c), GetGValue(c), GetBValue(c)};
}

}  // namespace

GridLook GridLookOf(HWND grid) {
    COLORREF text = ListView_GetTextColor(grid);
    COLORREF back = ListView_GetTextBkColor(grid);
    // A list view without colours of its own draws in the system's.
    if (back == CLR_NONE || back == CLR_DEFAULT)
        back = ListView_GetBkColor(grid);
    if (back == CLR_NONE || back == CLR_DEFAULT)
        back = GetSysColor(COLOR_WINDOW);
    if (text == CLR_DEFAULT)
        text = GetSysColor(COLOR_WINDOWTEXT);
    return GridLook{SkinColourOf(text), SkinColourOf(back),
                    SkinColourOf(GetSysColor(COLOR_HIGHLIGHT))};
}

CellColours GridCellColours(HWND grid, const CellState& state) {
    return CellColoursIn(GridLookOf(grid), state);
}

bool GridCellRect(HWND grid, int row, int column, RECT* rect) {
    *rect = RECT{};
    rect->left = LVIR_BOUNDS;
    rect->top = column;
    if (!SendMessageW(grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(rect)))
        return false;
    if (column == 0) {
        // Column 0's subitem rectangle is the row's: its own width instead.
        const int width = static_cast<int>(SendMessageW(grid, LVM_GETCOLUMNWIDTH, 0, 0));
        rect->right = rect->left + width;
    }
    return true;
}

LRESULT PaintGrid(NMLVCUSTOMDRAW& draw, const LedgerView& view, HWND grid) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            // The current cell's frame takes the place of the row's dotted
            // focus rectangle, which would be drawn over it.
            if (static_cast<int>(draw.nmcd.dwItemSpec) == view.CurrentCell().row)
                draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_FOCUS);
            // The selection is drawn in the look's colours (below): left
            // selected, the list view paints the system's highlight over them.
            draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int row = static_cast<int>(draw.nmcd.dwItemSpec);
            CellState state;
            state.selected = ListView_GetItemState(grid, row, LVIS_SELECTED) != 0;
            state.focused = GetFocus() == grid;
            state.marked = view.CountsAs(row, draw.iSubItem).has_value();
            const CellColours colours = GridCellColours(grid, state);
            draw.clrText = ColourRefOf(colours.text);
            draw.clrTextBk = ColourRefOf(colours.back);
            return CDRF_NEWFONT;
        }
        case CDDS_ITEMPOSTPAINT: {
            const CellPosition current = view.CurrentCell();
            const int row = static_cast<int>(draw.nmcd.dwItemSpec);
            if (current.row != row)
                return CDRF_DODEFAULT;
            RECT cell{};
            if (!GridCellRect(grid, row, current.column, &cell))
                return CDRF_DODEFAULT;
            // One pixel inside the cell: its left and bottom edges are the
            // grid lines, drawn after the rows.
            cell.left += 1;
            cell.top += 1;
            cell.right -= 1;
            cell.bottom -= 1;
            const Brush brush(CreateSolidBrush(ColourRefOf(CurrentCellFrameIn(GridLookOf(grid)))));
            const int width =
                MulDiv(kCurrentCellFrameWidth, GetDeviceCaps(draw.nmcd.hdc, LOGPIXELSY), 96);
            for (int i = 0; i < width; ++i) {
                FrameRect(draw.nmcd.hdc, &cell, brush.Get());
                InflateRect(&cell, -1, -1);
            }
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

}  // namespace hetian::win32
