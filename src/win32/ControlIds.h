// The main window's controls, named by their role. The comment after each
// gives the control's name in the window's layout. Each is also its
// control id, in creation order.
#pragma once

namespace hetian::win32::control {

// clang-format off
enum Id : int {
    kSummaryGroup = 1001,  // 分组框1    group box of the summary strip
    kSummaryCaptions,      // 透明标签1  "P2P总收入：" ... "总收入："
    kIncomeBox,            // 编辑框3    P2P总收入
    kExpenseBox,           // 编辑框4    P2P总支出
    kNetProfitBox,         // 编辑框5    P2P净利润
    kTotalBox,             // 编辑框6    总收入
    kModeGroup,            // 分组框2    group box of the mode radios
    kEditModeRadio,        // 单选框1    "编辑模式"
    kBrowseModeRadio,      // 单选框2    "浏览模式"
    kPromoStrip,           // 透明标签2  promotional strip
    kFirstPromoLink,       // 透明标签3  first promotional address
    kSecondPromoLink,      // 透明标签4  second promotional address
    kButtonGroup,          // 分组框3    group box of the button bar
    kAddRowButton,         // 按钮1      "添加一行数据"
    kSaveButton,           // 按钮2      "保存数据"
    kRecalculateButton,    // 按钮3      "重新计算"
    kInstructionsButton,   // 按钮4      "使用说明" / "点击关闭"
    kNextSkinButton,       // 按钮6      "更换皮肤"
    kInstructionsPanel,    // 标签2      usage instructions
    kGrid,                 // 超级列表框1 the campaign grid
    kCellEditor,           // 编辑框1    in-place cell editor
    kScratchLine,          // 编辑框2    scratch line (stays empty)
    kSpareButton,          // 按钮5      spare button, hidden, no handler
};
// clang-format on

inline constexpr int kFirst = kSummaryGroup;
inline constexpr int kCount = kSpareButton - kSummaryGroup + 1;

}  // namespace hetian::win32::control
