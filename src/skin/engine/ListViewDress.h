// ListViewDress: a report list view in a skin's colours. While a skin is
// attached its colours and grid lines are the skin's: the list view's own
// colours are kept aside, its grid lines (drawn by the control in a fixed
// system colour) are switched off and drawn by the engine instead, and its
// column header is drawn through the header's custom draw. Without a skin
// the list view gets back what it had, and whatever the program asked of
// it in the meantime.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "skin/engine/Theme.h"

namespace hetian::engine {

struct ListViewState {
    bool taken = false;    // the skin's colours and grid lines are on it
    bool setting = false;  // the engine's own change is on its way
    // The list view's own look, updated by the program's changes while the
    // skin's is shown.
    COLORREF back = 0, text = 0, textBack = 0;
    bool gridLines = false;
};

// Puts the theme on the list view, or with no theme gives it its own look
// back.
void DressListView(HWND list, ListViewState& state, const Theme* theme);

// The program's colour and grid line messages while the skin's look is
// shown: remembered for later, and answered as if they had been applied
// (LVM_GETEXTENDEDLISTVIEWSTYLE still shows the grid lines the program
// asked for). True when the message was answered, with `result`.
bool TakeListViewMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                         ListViewState& state, LRESULT& result);

// The custom draw of the list view's header, which the header sends to the
// list view.
LRESULT HeaderCustomDraw(const NMCUSTOMDRAW& draw, Theme& theme);

// The list view's grid lines in the theme's colours, drawn once it has
// painted (its CDDS_POSTPAINT, which goes to its parent) where the control
// draws its own: just right of every column and on the last pixel row of
// every row, continued at the row pitch below the last row.
void DrawGridLines(HWND list, HDC dc, Theme& theme);

}  // namespace hetian::engine
