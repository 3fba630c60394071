// Each control of the main window with its name in the window's layout
// (编辑框3, 按钮1, ...) and what it is for. The end-to-end tests find
// controls by these names: tests/e2e/harness.py reads this table's entries,
// so an entry here, not a comment, is what the tests go by.
#pragma once

#include "win32/ControlIds.h"

namespace hetian::win32::control {

struct ControlName {
    Id id;
    const char* layoutName;  // UTF-8
    const char* role;        // UTF-8
};

// clang-format off
inline constexpr ControlName kControlNames[] = {
    {kSummaryGroup,       u8"分组框1",     u8"group box of the summary strip"},
    {kSummaryCaptions,    u8"透明标签1",   u8"the summary captions, P2P总收入： ... 总收入："},
    {kIncomeBox,          u8"编辑框3",     u8"P2P总收入"},
    {kExpenseBox,         u8"编辑框4",     u8"P2P总支出"},
    {kNetProfitBox,       u8"编辑框5",     u8"P2P净利润"},
    {kTotalBox,           u8"编辑框6",     u8"总收入"},
    {kModeGroup,          u8"分组框2",     u8"group box of the mode radios"},
    {kEditModeRadio,      u8"单选框1",     u8"编辑模式"},
    {kBrowseModeRadio,    u8"单选框2",     u8"浏览模式"},
    {kPromoStrip,         u8"透明标签2",   u8"the promotional strip"},
    {kFirstPromoLink,     u8"透明标签3",   u8"the first promotional address"},
    {kSecondPromoLink,    u8"透明标签4",   u8"the second promotional address"},
    {kButtonGroup,        u8"分组框3",     u8"group box of the button bar"},
    {kAddRowButton,       u8"按钮1",       u8"添加一行数据"},
    {kSaveButton,         u8"按钮2",       u8"保存数据"},
    {kRecalculateButton,  u8"按钮3",       u8"重新计算"},
    {kInstructionsButton, u8"按钮4",       u8"使用说明 / 点击关闭"},
    {kNextSkinButton,     u8"按钮6",       u8"更换皮肤"},
    {kInstructionsPanel,  u8"标签2",       u8"the usage instructions"},
    {kGrid,               u8"超级列表框1", u8"the campaign grid"},
    {kCellEditor,         u8"编辑框1",     u8"the in-place cell editor"},
    {kScratchLine,        u8"编辑框2",     u8"scratch line, stays empty"},
    {kSpareButton,        u8"按钮5",       u8"spare button, hidden, no handler"},
};
// clang-format on

// One entry for every control, in id order: a control added to Id without
// its name here does not build.
constexpr bool ControlNamesFollowTheIds() {
    int next = kFirst;
    for (const ControlName& name : kControlNames)
        if (name.id != next++)
            return false;
    return true;
}
static_assert(sizeof kControlNames / sizeof kControlNames[0] == kCount,
              "every control has its name in kControlNames");
static_assert(ControlNamesFollowTheIds(), "kControlNames lists the controls in id order");

}  // namespace hetian::win32::control
