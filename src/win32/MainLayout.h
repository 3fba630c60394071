// The main window's layout: every control with its kind, parent, position,
// size, initial caption, font and visibility, in creation order.
#pragma once

#include <windows.h>

#include "ports/ControlPorts.h"
#include "win32/ControlIds.h"

namespace hetian::win32 {

enum class ControlKind {
    GroupBox,          // group box without caption; its children sit inside
    TransparentLabel,  // draws only its text over what lies behind
    LinkLabel,         // transparent label that opens its address on a press
    SummaryEdit,       // read-only, centred, thin border, green on white
    Edit,              // editable single line, sunken border
    Radio,
    Button,
    Panel,  // static label (the usage instructions)
    Grid,   // the report list view
};

enum class ControlFont { Default, BoldSong16, BoldUnderlinedSong16 };

struct ControlLayout {
    control::Id id;
    ControlKind kind;
    int parent;  // 0: the main window, else the id of a group box
    int left, top, width, height;
    const char* caption;  // GBK; nullptr for none
    ControlFont font;
    bool visible;
};

// How each kind of control is made: its window class and styles (besides
// WS_CHILD, WS_CLIPSIBLINGS and WS_VISIBLE, which come from the layout).
struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};
const ControlClass& ClassOf(ControlKind kind);

// The window's fixed geometry and texts.
inline constexpr int kWindowLeft = 50;
inline constexpr int kWindowTop = 50;
inline constexpr int kWindowWidth = 789;
inline constexpr int kWindowHeight = 683;
// The smallest client area the window takes (at 96 DPI): as wide as the
// right edge of the right-most button (更换皮肤, 2 + 666 + 112), as high as
// the grid's top (124) and its edges, header, one row and horizontal scroll
// bar. Smaller, buttons and mode buttons would be cut off.
inline constexpr int kMinClientWidth = 780;
inline constexpr int kMinClientHeight = 200;

// The layout table, defined in MainLayout.cpp.
extern const ControlLayout kLayout[];
extern const int kLayoutCount;

// A control's rectangle (left, top, width, height) in its parent at `dpi`:
// the design's, given at 96 DPI, times dpi / 96. At 96 DPI it is the
// design's exactly.
Rect ScaledBounds(const ControlLayout& layout, int dpi);

}  // namespace hetian::win32
