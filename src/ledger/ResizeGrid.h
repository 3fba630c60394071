// The grid 超级列表框1 follows the main window's size: its right and bottom
// edges are those of the window's client area, so both scroll bars are
// always whole. (The first design sized it from the outer window rectangle,
// which put its scroll bars partly outside the window.)
#pragma once

#include "ports/ControlPorts.h"

namespace hetian {

// The largest width or height a control is given.
inline constexpr int kMaxControlExtent = 32627;

// The window's size changed: the grid's width becomes the client width less
// its left, its height the client height less its top, each held to
// 0..kMaxControlExtent. The grid's left and top stay as they are.
void ResizeGrid(ControlPort& window, GridViewPort& grid);

}  // namespace hetian
