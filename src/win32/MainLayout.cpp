// The layout table at 96 DPI and its scaling to another DPI, edge by edge.
#include "win32/MainLayout.h"

#include <commctrl.h>

#include "core/Texts.h"
#include "ledger/PromoLinks.h"
#include "win32/Dpi.h"

namespace hetian::win32 {

using namespace control;
using K = ControlKind;
using F = ControlFont;

// clang-format off
const ControlLayout kLayout[] = {
    {kSummaryGroup,       K::GroupBox,         0,             1,   5,   600, 44,  nullptr,                     F::Default,              true},
    {kSummaryCaptions,    K::TransparentLabel, kSummaryGroup, 8,   12,  559, 28,  texts::kSummaryCaption,      F::Default,              true},
    {kIncomeBox,          K::SummaryEdit,      kSummaryGroup, 72,  17,  80,  16,  nullptr,                     F::Default,              true},
    {kExpenseBox,         K::SummaryEdit,      kSummaryGroup, 223, 17,  80,  16,  nullptr,                     F::Default,              true},
    {kNetProfitBox,       K::SummaryEdit,      kSummaryGroup, 373, 17,  80,  16,  nullptr,                     F::Default,              true},
    {kTotalBox,           K::SummaryEdit,      kSummaryGroup, 507, 17,  80,  16,  nullptr,                     F::Default,              true},
    {kModeGroup,          K::GroupBox,         0,             599, 5,   184, 44,  nullptr,                     F::Default,              true},
    {kEditModeRadio,      K::Radio,            kModeGroup,    12,  19,  80,  16,  texts::kEditModeCaption,     F::Default,              true},
    {kBrowseModeRadio,    K::Radio,            kModeGroup,    98,  18,  77,  16,  texts::kBrowseModeCaption,   F::Default,              true},
    {kPromoStrip,         K::TransparentLabel, 0,             80,  47,  626, 28,  texts::kPromoStripCaption,   F::BoldSong16,           true},
    {kFirstPromoLink,     K::LinkLabel,        0,             197, 52,  136, 15,  FirstPromoAddress,           F::BoldUnderlinedSong16, true},
    {kSecondPromoLink,    K::LinkLabel,        0,             504, 52,  186, 15,  SecondPromoAddress,          F::BoldUnderlinedSong16, true},
    {kButtonGroup,        K::GroupBox,         0,             2,   71,  782, 44,  nullptr,                     F::Default,              true},
    {kAddRowButton,       K::Button,           kButtonGroup,  3,   11,  112, 28,  texts::kAddRowCaption,       F::Default,              true},
    {kSaveButton,         K::Button,           kButtonGroup,  168, 11,  112, 28,  texts::kSaveCaption,         F::Default,              true},
    {kRecalculateButton,  K::Button,           kButtonGroup,  333, 11,  112, 28,  texts::kRecalculateCaption,  F::Default,              true},
    {kInstructionsButton, K::Button,           kButtonGroup,  498, 11,  112, 28,  texts::kInstructionsCaption, F::Default,              true},
    {kNextSkinButton,     K::Button,           kButtonGroup,  666, 11,  112, 28,  texts::kNextSkinCaption,     F::Default,              true},
    {kInstructionsPanel,  K::Panel,            0,             298, 109, 488, 523, texts::kInstructionsText,    F::Default,              false},
    {kGrid,               K::Grid,             0,             1,   124, 775, 525, nullptr,                     F::Default,              true},
    {kCellEditor,         K::Edit,             0,             8,   8,   80,  20,  nullptr,                     F::Default,              true},
    {kScratchLine,        K::Edit,             0,             440, 464, 80,  20,  nullptr,                     F::Default,              true},
    {kSpareButton,        K::Button,           0,             624, 456, 80,  32,  texts::kSpareButtonCaption,  F::Default,              false},
};
// clang-format on

const int kLayoutCount = static_cast<int>(sizeof(kLayout) / sizeof(kLayout[0]));
static_assert(sizeof(kLayout) / sizeof(kLayout[0]) == control::kCount, "one row per control");

Rect ScaledBounds(const ControlLayout& layout, int dpi) {
    // Edges are scaled, not sizes, so that neighbours that touch at 96 DPI
    // touch at every DPI.
    const int left = ScaleToDpi(layout.left, dpi);
    const int top = ScaleToDpi(layout.top, dpi);
    return Rect{left, top, ScaleToDpi(layout.left + layout.width, dpi) - left,
                ScaleToDpi(layout.top + layout.height, dpi) - top};
}

const ControlClass& ClassOf(ControlKind kind) {
    // clang-format off
    static const ControlClass kClasses[] = {
        // GroupBox
        {L"BUTTON", BS_GROUPBOX, 0},
        // TransparentLabel
        {L"STATIC", SS_LEFT | SS_NOPREFIX, WS_EX_TRANSPARENT},
        // LinkLabel: SS_NOTIFY, so that it gets the button presses
        {L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, WS_EX_TRANSPARENT},
        // SummaryEdit
        {L"EDIT", ES_READONLY | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER, 0},
        // Edit
        {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
        // Radio (the first of the group adds WS_GROUP)
        {L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
        // Button
        {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0},
        // Panel
        {L"STATIC", SS_LEFT | SS_NOPREFIX, 0},
        // Grid: the sunken 2-pixel edge puts the cell editor inside its cell
        // (3 from a column's edge, 4 + 25 per row below the header); the row-height
        // images are the program's own (LVS_SHAREIMAGELISTS), freed by it;
        // the header's items are buttons: a click sorts by the column
        {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | WS_TABSTOP,
         WS_EX_CLIENTEDGE},
    };
    // clang-format on
    return kClasses[static_cast<int>(kind)];
}

}  // namespace hetian::win32
