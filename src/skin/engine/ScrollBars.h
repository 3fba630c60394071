// ScrollBars: a dressed list view's scroll bars in the skin's colours. The
// system still runs them (hit testing, scrolling, the thumb's drag); the
// engine paints over its drawing once the list view has painted its frame,
// after every scroll command (the system redraws a bar on each position set,
// one that stays where it was included), and whenever another message
// leaves a scroll bar changed (the system draws a moved thumb at once, in
// its own colours).
#pragma once

#include <windows.h>

#include "skin/engine/Theme.h"

namespace hetian::engine {

// What the scroll bars showed when last painted.
struct ScrollBarsState {
    SCROLLBARINFO vertical{};
    SCROLLBARINFO horizontal{};
};

// Paints both scroll bars (those shown) and the corner between them.
void PaintScrollBars(HWND list, ScrollBarsState& state, Theme& theme);

// True when a scroll bar differs from its last painting (position, size,
// thumb, pressed parts).
bool ScrollBarsChanged(HWND list, const ScrollBarsState& state);

}  // namespace hetian::engine
