// Text: the GBK (code page 936) byte strings that every control, cell and data
// file value holds inside the program. An absent text is the empty text.
#pragma once

#include <string>
#include <string_view>

namespace hetian {

using Text = std::string;
using TextView = std::string_view;

// True when byte b starts a two-byte GBK character (together with the byte
// after it). Scanners step over such pairs whole, because a second byte may
// look like "|", "[", "]", "\\" or an ASCII letter.
constexpr bool IsGbkLeadByte(unsigned char b) {
    return b >= 0x80;
}

}  // namespace hetian
