// The system clipboard as the edit commands see it: text only, in the
// program's GBK, put and taken as Unicode text (CF_UNICODETEXT) by the shell.
#pragma once

#include <cstdint>

#include "core/Text.h"

namespace hetian {

class ClipboardPort {
  public:
    virtual ~ClipboardPort() = default;
    // Replaces the clipboard's contents with the text; false when the
    // clipboard could not be had.
    virtual bool PutText(const Text& text) = 0;
    struct Taken {
        bool had = false;  // the clipboard held text
        Text text;
        // The first character code page 936 cannot store (its code point),
        // 0 when there is none; `text` then holds "?" in its place.
        uint32_t unstorable = 0;
    };
    virtual Taken TakeText() = 0;
};

}  // namespace hetian
