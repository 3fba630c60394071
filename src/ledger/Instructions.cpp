// ToggleInstructions: the usage panel shown or hidden, its state read from
// the button's caption.
#include "ledger/Instructions.h"

#include "core/Texts.h"

namespace hetian {

namespace {

// The caption as a C string: what lies after an embedded NUL does not count.
bool CaptionIs(const Text& caption, const char* expected) {
    return TextView(caption.c_str()) == TextView(expected);
}

}  // namespace

void ToggleInstructions(ControlPort& button, ControlPort& panel) {
    if (CaptionIs(button.GetText(), texts::kInstructionsCaption)) {
        button.SetText(texts::kCloseInstructionsCaption);
        panel.SetVisible(true);
        return;
    }
    if (CaptionIs(button.GetText(), texts::kCloseInstructionsCaption)) {
        button.SetText(texts::kInstructionsCaption);
        panel.SetVisible(false);
    }
}

}  // namespace hetian
