// Dresser: the engine's hold on each window it dresses. While a skin is
// attached, every window of a kind the engine knows is subclassed: its
// parent's WM_CTLCOLOR* answers, its font and (for a list view) its colours
// follow the theme, and buttons, radios, group boxes and the list view's
// header are drawn by the engine. When the skin is taken away, each window
// gets its own colours and font back and the subclass is removed, so the
// program's look is exactly what it was.
//
// Threads: a window is dressed, undressed and repainted only on the thread
// that owns it. The current theme is shared and read under a lock.
#pragma once

#include <windows.h>

#include <memory>

#include "skin/engine/Theme.h"

namespace hetian::engine {

// The theme in force, or null for none. Replacing it keeps the last two
// themes alive a little longer, because a brush or font just handed to a
// window of another thread may still be in use there.
std::shared_ptr<Theme> CurrentTheme();
void SetCurrentTheme(std::shared_ptr<Theme> theme);

// Subclasses the window if a theme is in force, the window is a kind the
// engine dresses and it is not subclassed yet (the window must belong to
// the calling thread). Used as windows are created.
void Adopt(HWND hwnd);

// True when the engine holds the window (it is subclassed by Adopt).
bool IsAdopted(HWND hwnd);

// Puts the current theme on the window and all its descendants that belong
// to the calling thread, or with no theme gives them their own look back
// and lets them go; then repaints them.
void DressTree(HWND top);

// Windows of other threads of the process: asks each top-level one to dress
// itself on its own thread.
void AskOtherThreads();

}  // namespace hetian::engine
