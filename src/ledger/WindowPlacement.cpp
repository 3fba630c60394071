// PlaceOnMonitors: a remembered window moved onto the nearest monitor when
// its title bar would be out of reach.
#include "ledger/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace hetian {

namespace {

// Disjoint rectangles give a negative overlap and so fail. Half the strip's height is enough: with
// the area's top at 0, a window top of -10 leaves 10 rows and passes, -11 does not.
bool TitleReachable(const ScreenRect& window, const ScreenRect& area) {
    const int left = std::max(window.left, area.left);
    const int right = std::min(window.right, area.right);
    const int top = std::max(window.top, area.top);
    const int bottom = std::min(window.top + kTitleStrip, area.bottom);
    return right - left >= kReachableWidth && bottom - top >= kTitleStrip / 2;
}

// Squared distance between the two rectangles (0 when they overlap).
int64_t Distance(const ScreenRect& a, const ScreenRect& b) {
    const int64_t dx = std::max({0, b.left - a.right, a.left - b.right});
    const int64_t dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
    // Squared in 64 bits: a gap of 50000 pixels already gives 2500000000, more than a 32-bit int
    // holds.
    return dx * dx + dy * dy;
}

}  // namespace

ScreenRect PlaceOnMonitors(ScreenRect window, const std::vector<ScreenRect>& workAreas) {
    if (workAreas.empty())
        return window;
    for (const ScreenRect& area : workAreas)
        if (TitleReachable(window, area))
            return window;
    const ScreenRect* nearest = &workAreas.front();
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const ScreenRect& area : workAreas) {
        const int64_t d = Distance(window, area);
        // Strictly less, so of equally near monitors the earliest in the list wins.
        if (d < best) {
            best = d;
            nearest = &area;
        }
    }
    const ScreenRect& area = *nearest;
    // The size is cut to the area first, which keeps each clamp's upper bound from falling below
    // its lower one.
    const int width = std::min(window.right - window.left, area.right - area.left);
    const int height = std::min(window.bottom - window.top, area.bottom - area.top);
    // A window at 2500..3300 beside an area 0..1920 keeps its width of 800 and lands at
    // 1120..1920.
    const int left = std::clamp(window.left, area.left, area.right - width);
    const int top = std::clamp(window.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

}  // namespace hetian
