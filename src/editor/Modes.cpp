// OnGridDoubleClick: edit mode starts the cell editor, browse mode opens the
// row's web address.
#include "editor/Modes.h"

#include "core/Conversions.h"
#include "core/Texts.h"
#include "core/WebAddress.h"

namespace hetian {

void OnGridDoubleClick(const ModeControls& controls, int32_t x, int32_t /*y*/,
                       int32_t /*keyState*/) {
    if (controls.editModeRadio.IsChecked())
        controls.editor.BeginEditAt(x);

    if (!controls.browseModeRadio.IsChecked() || !controls.grid.IsBound())
        return;
    const int32_t row = controls.grid.view->CurrentRow();
    if (row < 0)
        return;
    const WebAddressCheck check =
        CheckWebAddress(controls.grid.model->GetCell(row, kWebAddressColumn));
    switch (check.kind) {
        case WebAddressCheck::Kind::Address:
            controls.shell.Open(check.address);
            break;
        case WebAddressCheck::Kind::TooLong:
            controls.messages.Inform(Text(texts::kAddressTooLongText) +
                                         IntToText(static_cast<int32_t>(kMaxShellAddressLength)) +
                                         texts::kAddressTooLongEnd,
                                     texts::kBrowseModeCaption);
            break;
        case WebAddressCheck::Kind::NotAnAddress:
            controls.messages.Inform(texts::kNotAnAddressText, texts::kBrowseModeCaption);
            break;
    }
}

}  // namespace hetian
