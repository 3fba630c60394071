// The edit and browse modes: what a double-click on the grid 超级列表框1 does.
// The mode is nothing but the checked state of the radios 单选框1 "编辑模式"
// and 单选框2 "浏览模式"; it is neither stored nor shown anywhere else, and
// switching it never touches the grid.
#pragma once

#include <cstdint>

#include "ports/ControlPorts.h"
#include "ports/ServicePorts.h"
#include "editor/CellEditor.h"

namespace hetian {

// Column 3 "网址/APP": the web address of a row.
inline constexpr int kWebAddressColumn = 3;

// What the double-click handler works with; all of it belongs to the window.
struct ModeControls {
    ControlPort& editModeRadio;    // 单选框1 "编辑模式"
    ControlPort& browseModeRadio;  // 单选框2 "浏览模式"
    CellEditor& editor;
    GridRef grid;
    ShellPort& shell;
    MessagePort& messages;  // why browse mode opened nothing
};

// 超级列表框1 "double-clicked"; x and y in the grid's client coordinates, only
// x is used. Both radios are read every time, edit mode first:
//  - 单选框1 checked: the cell editor starts on the current row's cell under x;
//  - then, 单选框2 checked and a row current: column 3 of that row is opened
//    with the shell if CheckWebAddress takes it for an address, in the form
//    it gives. Any other text opens nothing and says what browse mode does;
//    an address too long for the shell opens nothing and says so. With no
//    row current (a double-click below the rows) nothing happens.
// The grid's own handling of the double-click goes on as usual.
void OnGridDoubleClick(const ModeControls& controls, int32_t x, int32_t y, int32_t keyState);

}  // namespace hetian
