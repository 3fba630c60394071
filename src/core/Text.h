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
// 0x80 is a character of its own in code page 936 ("€"), so it leads no
// pair: taken for a lead byte it would swallow the "|" after it, or be
// dropped at the end of a cell.
constexpr bool IsGbkLeadByte(unsigned char b) {
    return b >= 0x81;
}

}  // namespace hetian
