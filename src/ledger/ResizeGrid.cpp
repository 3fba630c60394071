// ResizeGrid: the grid's right and bottom edges put on the client area's.
#include "ledger/ResizeGrid.h"

#include <algorithm>

namespace hetian {

namespace {

int HeldToExtent(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, kMaxControlExtent));
}

}  // namespace

void ResizeGrid(ControlPort& window, GridViewPort& grid) {
    const Rect client = window.GetClientArea();
    Rect bounds = grid.GetBounds();
    bounds.width = HeldToExtent(static_cast<long long>(client.width) - bounds.left);
    bounds.height = HeldToExtent(static_cast<long long>(client.height) - bounds.top);
    grid.SetBounds(bounds);
}

}  // namespace hetian
