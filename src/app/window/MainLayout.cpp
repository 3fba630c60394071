#include "app/window/MainLayout.h"

#include "app/Texts.h"
#include "skin/PromoLinks.h"

namespace hetian::win32 {

using namespace control;
using K = ControlKind;
using F = ControlFont;

// clang-format off
const ControlSpec kLayout[] = {
    {分组框1,     K::GroupBox,         0,       1,   5,   600, 44,  nullptr,                      F::Default,              true},
    {透明标签1,   K::TransparentLabel, 分组框1, 8,   12,  559, 28,  texts::kSummaryCaption,       F::Default,              true},
    {编辑框3,     K::SummaryEdit,      分组框1, 72,  16,  80,  16,  nullptr,                      F::Default,              true},
    {编辑框4,     K::SummaryEdit,      分组框1, 223, 17,  80,  16,  nullptr,                      F::Default,              true},
    {编辑框5,     K::SummaryEdit,      分组框1, 373, 17,  80,  16,  nullptr,                      F::Default,              true},
    {编辑框6,     K::SummaryEdit,      分组框1, 507, 17,  80,  16,  nullptr,                      F::Default,              true},
    {分组框2,     K::GroupBox,         0,       599, 5,   184, 44,  nullptr,                      F::Default,              true},
    {单选框1,     K::Radio,            分组框2, 12,  19,  80,  16,  texts::kEditModeCaption,      F::Default,              true},
    {单选框2,     K::Radio,            分组框2, 98,  18,  77,  16,  texts::kBrowseModeCaption,    F::Default,              true},
    {透明标签2,   K::TransparentLabel, 0,       80,  47,  626, 28,  texts::kPromoStripCaption,    F::BoldSong16,           true},
    {透明标签3,   K::LinkLabel,        0,       197, 52,  136, 15,  FirstPromoAddress,            F::BoldUnderlinedSong16, true},
    {透明标签4,   K::LinkLabel,        0,       504, 52,  186, 15,  SecondPromoAddress,           F::BoldUnderlinedSong16, true},
    {分组框3,     K::GroupBox,         0,       2,   71,  782, 44,  nullptr,                      F::Default,              true},
    {按钮1,       K::Button,           分组框3, 3,   11,  112, 28,  texts::kAddRowCaption,        F::Default,              true},
    {按钮2,       K::Button,           分组框3, 168, 11,  112, 28,  texts::kSaveCaption,          F::Default,              true},
    {按钮3,       K::Button,           分组框3, 333, 11,  112, 28,  texts::kRecalculateCaption,   F::Default,              true},
    {按钮4,       K::Button,           分组框3, 498, 11,  112, 28,  texts::kInstructionsCaption,  F::Default,              true},
    {按钮6,       K::Button,           分组框3, 666, 11,  112, 28,  texts::kNextSkinCaption,      F::Default,              true},
    {标签2,       K::Panel,            0,       298, 109, 488, 523, texts::kInstructionsText,     F::Default,              false},
    {超级列表框1, K::Grid,             0,       1,   124, 775, 525, nullptr,                      F::Default,              true},
    {编辑框1,     K::Edit,             0,       8,   8,   80,  20,  nullptr,                      F::Default,              true},
    {编辑框2,     K::Edit,             0,       440, 464, 80,  20,  nullptr,                      F::Default,              true},
    {按钮5,       K::Button,           0,       624, 456, 80,  32,  texts::kSpareButtonCaption,   F::Default,              false},
};
// clang-format on

const int kLayoutCount = static_cast<int>(sizeof(kLayout) / sizeof(kLayout[0]));

}  // namespace hetian::win32
