// Screen DPI: the program is per-monitor DPI aware (v2 where the system has
// it, older forms of awareness as a fallback) and lays itself out at the DPI
// of the monitor its window is on: every length of the design, given at
// 96 DPI, is multiplied by DPI / 96. At 96 DPI every length is the design's.
#pragma once

#include <windows.h>

namespace hetian::win32 {

inline constexpr int kDesignDpi = 96;

// Declares the process DPI aware, the best way the system offers: per
// monitor v2, per monitor, then system-wide. Call before any window exists.
void DeclareDpiAwareness();

// The DPI of the window's monitor (its own DPI), or the system's.
int DpiOf(HWND window);
// The DPI the system runs at (the screen's LOGPIXELSY).
int SystemDpi();

// A design length (96 DPI) at `dpi`, rounded to the nearest pixel.
inline int ScaleToDpi(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, kDesignDpi);
}

// The window's outer size for a client area at `dpi`.
SIZE OuterSizeFor(SIZE client, DWORD style, DWORD exStyle, int dpi);

}  // namespace hetian::win32
