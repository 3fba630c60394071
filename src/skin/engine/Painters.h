// Painters: how the engine draws the controls whose own drawing ignores the
// colours a parent hands out (push buttons, radio buttons, check boxes,
// group boxes and the list view's header), in the skin's colours.
#pragma once

#include <windows.h>

#include "skin/engine/Theme.h"

namespace hetian::engine {

enum class ButtonShape { Push, Radio, Check, Group, Foreign };

// The shape of a "Button" class window from its current style; Foreign for
// owner-drawn, icon, bitmap and split buttons, which keep their own drawing.
ButtonShape ShapeOf(HWND button);

// Draws the whole button, background included, in the theme's colours. A
// group box fills its inside too: the caller keeps it off the children.
void PaintButton(HWND button, HDC dc, Theme& theme);

// Leaves the rectangles of the parent's visible children out of the DC's
// clipping region, so a parent painting its background never paints over
// them. A transparent child (WS_EX_TRANSPARENT) shows what lies behind it,
// so its rectangle is painted like the rest.
void ExcludeOpaqueChildren(HWND parent, HDC dc);

// The list view's column header, drawn through the header's custom draw:
// one column (item index, its rectangle, held down or not), and the strip
// right of the last column.
void DrawHeaderItem(HWND header, HDC dc, Theme& theme, int item, const RECT& bounds, bool pressed);
void FillHeaderRest(HWND header, HDC dc, Theme& theme);

}  // namespace hetian::engine
