// ViewCommands: the items of the 查看 menu, which change how the window looks
// and nothing of the ledger:
//   外观         the next skin (按钮6 "更换皮肤"), remembered in 数据.ini
//   恢复默认布局  the column widths, their order and the window's place as the
//               program makes them (the shell lays them out: the dialog port)
//   使用说明      the usage panel shown or put away (按钮4)
// On the UI thread.
#pragma once

#include "ports/ControlPorts.h"
#include "ports/DataDialogPort.h"
#include "skin/Skins.h"

namespace hetian {

class ViewCommands {
  public:
    // `skins` null: 外观 does nothing; `dialogs` null: nor does 恢复默认布局.
    ViewCommands(Skins* skins, DataDialogPort* dialogs, ControlPort& instructionsButton,
                 ControlPort& instructionsPanel)
        : skins_(skins),
          dialogs_(dialogs),
          button_(instructionsButton),
          panel_(instructionsPanel) {}

    void NextSkin();
    void ResetLayout();
    void ToggleInstructions();

  private:
    Skins* skins_;
    DataDialogPort* dialogs_;
    ControlPort& button_;
    ControlPort& panel_;
};

}  // namespace hetian
