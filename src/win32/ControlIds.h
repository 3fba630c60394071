// The main window's controls, named by their role. Each is also its control
// id, in creation order. Their names in the window's layout (按钮1, ...),
// by which the end-to-end tests find them, are in ControlNames.h.
#pragma once

namespace hetian::win32::control {

enum Id : int {
    kSummaryGroup = 1001,
    kSummaryCaptions,
    kIncomeBox,
    kExpenseBox,
    kNetProfitBox,
    kTotalBox,
    kModeGroup,
    kEditModeRadio,
    kBrowseModeRadio,
    kPromoStrip,
    kFirstPromoLink,
    kSecondPromoLink,
    kButtonGroup,
    kAddRowButton,
    kSaveButton,
    kRecalculateButton,
    kInstructionsButton,
    kNextSkinButton,
    kInstructionsPanel,
    kGrid,
    kCellEditor,
    kScratchLine,
    kSpareButton,
};

inline constexpr int kFirst = kSummaryGroup;
inline constexpr int kCount = kSpareButton - kSummaryGroup + 1;

}  // namespace hetian::win32::control
