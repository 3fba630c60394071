// ViewCommands: 外观, 恢复默认布局 and 使用说明.
#include "ledger/ViewCommands.h"

#include "ledger/Instructions.h"

namespace hetian {

void ViewCommands::NextSkin() {
    if (skins_)
        skins_->NextSkin();
}

void ViewCommands::ResetLayout() {
    if (dialogs_)
        dialogs_->ResetLayout();
}

void ViewCommands::ToggleInstructions() {
    // The qualified name picks the free function; plain ToggleInstructions would find this member,
    // which takes no arguments, and not compile.
    hetian::ToggleInstructions(button_, panel_);
}

}  // namespace hetian
