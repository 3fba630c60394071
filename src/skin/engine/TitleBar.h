// TitleBar: the engine's drawing of a dressed top-level window's frame and
// title bar in the skin's colours: the bar with the window's small icon and
// title, the minimise, maximise (restore) and close buttons drawn by the
// engine itself with hover and pressed looks, and an active and an inactive
// colour. The engine also tests the pointer against its own buttons and
// carries out their clicks; a double-click on the bar maximises as the system
// does. Without a skin the system draws all of it.
#pragma once

#include <windows.h>

#include "skin/engine/Theme.h"

namespace hetian::engine {

// What the title bar of one window shows now.
struct TitleBarState {
    bool active = true;
    int hot = HTNOWHERE;      // the button under the pointer
    int pressed = HTNOWHERE;  // the button held down (with the mouse captured)
    bool pressedInside = false;
    bool trackingLeave = false;
};

// The colours of the title bar: its face and the title's text, which is
// black or white, whichever reads better on the face (one of them always
// has a contrast of at least 4.5:1).
struct TitleColours {
    COLORREF face;
    COLORREF text;
};
TitleColours TitleColoursOf(const Theme& theme, bool active);

// The window's non-client messages while it is dressed. True when the
// message was handled (its answer in `result`); false: pass it on.
bool HandleTitleBar(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TitleBarState& state,
                    Theme& theme, LRESULT& result);

}  // namespace hetian::engine
