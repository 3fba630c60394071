// OnGridDoubleClick: edit mode starts the cell editor, browse mode opens the
// row's web address.
#include "editor/Modes.h"

#include "core/WebAddress.h"

namespace hetian {

void OnGridDoubleClick(const ModeControls& controls, int32_t x, int32_t /*y*/,
                       int32_t /*keyState*/) {
    if (controls.editModeRadio.IsChecked())
        controls.editor.BeginEditAt(x);

    if (controls.browseModeRadio.IsChecked() && controls.grid.IsBound()) {
        const int32_t row = controls.grid.view->CurrentRow();
        const Text text = row < 0 ? Text() : controls.grid.model->GetCell(row, kWebAddressColumn);
        if (const std::optional<Text> address = NormalizeWebAddress(text))
            controls.shell.Open(*address);
    }
}

}  // namespace hetian
