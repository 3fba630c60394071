// The usage-instructions panel 标签2, shown and hidden by 按钮4. The panel's
// state is the button's caption alone: "使用说明" while it is hidden (as at
// start), "点击关闭" while it is shown. The panel's visibility is only
// written, never read.
#pragma once

#include "ports/ControlPorts.h"

namespace hetian {

// 按钮4 clicked: "使用说明" becomes "点击关闭" and the panel is shown;
// "点击关闭" becomes "使用说明" and the panel is hidden; any other caption
// changes nothing. Captions are compared byte for byte up to the first NUL.
void ToggleInstructions(ControlPort& button, ControlPort& panel);

}  // namespace hetian
