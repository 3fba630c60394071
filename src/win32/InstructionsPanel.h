// InstructionsPanel: how the usage panel (标签2) is drawn. It lies over the
// grid and its top edge under the button strip: kept just below the strip in
// the order of the windows when it is shown (a control shown over others
// comes to the top, and the panel's top row would cover the buttons' bottom
// edges), and its lines drawn with padding, clear of the grid's cells
// beside it. The panel keeps its place and its text.
#pragma once

#include <windows.h>

#include "core/Log.h"

namespace hetian::win32 {

// The padding around the panel's text at 96 DPI.
inline constexpr int kPanelPadding = 8;

// Draws the panel with padding from now on and keeps it below `strip` (a
// sibling that overlaps its top edge). The panel asks its parent for its
// colours, as a static control does.
void DrawPanelBelow(HWND panel, HWND strip, LogPort* log);

}  // namespace hetian::win32
