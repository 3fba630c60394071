// The grid 超级列表框1 follows the main window's size: as wide as the window's
// outer width and 150 pixels less high than its outer height. As the grid
// starts at x = 1, its right-most pixels lie beyond the client area.
#pragma once

#include "ports/ControlPorts.h"

namespace hetian {

// What the window's height leaves for the grid, as the double it is
// computed with.
inline constexpr double kGridHeightAllowance = 150.0;
// The largest width or height a control is given.
inline constexpr int kMaxControlExtent = 32627;

// The window's size changed: the grid's width becomes the window's outer
// width, then its height RealToInt(outer height - 150.0), each held to
// 0..kMaxControlExtent. The grid's left and top stay as they are.
void ResizeGrid(ControlPort& window, GridViewPort& grid);

}  // namespace hetian
