// Where a remembered window goes when the screens have changed since it was
// stored: a window whose title bar cannot be reached on any monitor is moved
// onto the nearest one (and made to fit it).
#pragma once

#include <vector>

namespace hetian {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The title bar counts as reachable when a piece of its top strip this big
// lies on a monitor's work area.
inline constexpr int kReachableWidth = 40;
inline constexpr int kTitleStrip = 20;

// `window` as it is, or moved (and shrunk if needed) into the work area of
// the monitor nearest to it. No monitors: as it is.
ScreenRect PlaceOnMonitors(ScreenRect window, const std::vector<ScreenRect>& workAreas);

}  // namespace hetian
