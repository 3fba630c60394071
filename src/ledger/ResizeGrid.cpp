#include "ledger/ResizeGrid.h"

#include <algorithm>

#include "core/Conversions.h"

namespace hetian {

namespace {

int HeldToExtent(int value) {
    return std::clamp(value, 0, kMaxControlExtent);
}

}  // namespace

void ResizeGrid(ControlPort& window, GridViewPort& grid) {
    Rect bounds = grid.GetBounds();
    bounds.width = HeldToExtent(window.GetBounds().width);
    grid.SetBounds(bounds);

    bounds = grid.GetBounds();
    bounds.height = HeldToExtent(RealToInt(window.GetBounds().height - kGridHeightAllowance));
    grid.SetBounds(bounds);
}

}  // namespace hetian
