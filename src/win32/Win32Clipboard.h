// The system clipboard as Unicode text (CF_UNICODETEXT), converted to and
// from the program's GBK.
#pragma once

#include <windows.h>

#include "ports/ClipboardPort.h"

namespace hetian::win32 {

class Win32Clipboard : public ClipboardPort {
  public:
    explicit Win32Clipboard(HWND owner) : owner_(owner) {}
    bool PutText(const Text& text) override;
    Taken TakeText() override;

  private:
    HWND owner_;
};

}  // namespace hetian::win32
