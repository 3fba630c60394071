// The main window's controls, by the names the program's documentation gives
// them. Each is also its control id.
#pragma once

namespace hetian::win32::control {

// clang-format off
enum Id : int {
    分组框1 = 1001,  // group box of the summary strip
    透明标签1,       // summary captions
    编辑框3,         // P2P总收入
    编辑框4,         // P2P总支出
    编辑框5,         // P2P净利润
    编辑框6,         // 总收入
    分组框2,         // group box of the mode radios
    单选框1,         // 编辑模式
    单选框2,         // 浏览模式
    透明标签2,       // promotional strip
    透明标签3,       // first promotional address (link)
    透明标签4,       // second promotional address (link)
    分组框3,         // group box of the button bar
    按钮1,           // 添加一行数据
    按钮2,           // 保存数据
    按钮3,           // 重新计算
    按钮4,           // 使用说明
    按钮6,           // 更换皮肤
    标签2,           // usage instructions panel
    超级列表框1,     // the campaign grid
    编辑框1,         // in-place cell editor
    编辑框2,         // scratch line (stays empty)
    按钮5,           // spare button, hidden, no handler
};
// clang-format on

}  // namespace hetian::win32::control
