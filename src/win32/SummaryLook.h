// The look of the summary boxes (编辑框3 to 编辑框6) in the program's own look:
// green digits on white. The first design's green RGB(0, 255, 0) has a
// contrast of 1.4:1 on white and cannot be read; RGB(0, 128, 0) keeps the
// green and has 5.1:1 (at least 4.5:1 is asked of every text).
#pragma once

#include <windows.h>

namespace hetian::win32 {

inline constexpr COLORREF kSummaryText = RGB(0, 128, 0);
inline constexpr COLORREF kSummaryBack = RGB(255, 255, 255);

// The room a box's one line of digits has at 96 DPI: its 16 pixels less the
// thin border above and below.
inline constexpr int kSummaryBoxClientHeight = 14;

}  // namespace hetian::win32
