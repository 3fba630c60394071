// NormalizeWebAddress: decides whether a text (a grid cell in browse mode, a
// promotional link) is a web address that may be handed to the shell's "open"
// action, and in which form. Anything that is not plainly a web address is
// refused, because the shell would also run programs, open files and folders
// and follow other schemes.
#pragma once

#include <optional>

#include "core/Text.h"

namespace hetian {

// Blanks and tabs at both ends are dropped first. Then the address is one of:
//  - "http://" or "https://" (ASCII letters in any case) followed by at least
//    one character: returned as it stands;
//  - a host name: labels of ASCII letters, digits and "-", joined by ".", at
//    least two labels, none empty, none beginning or ending with "-";
//    optionally ":" and a port of 1 to 5 digits; optionally a path, query or
//    fragment beginning with "/", "?" or "#": returned with "http://" before it.
// Every character after the scheme or the host must be printable ASCII other
// than '"'; blanks, control characters and non-ASCII (GBK) bytes refuse the
// text. Everything else (the empty text, "notepad", "C:\...", "\\server\...",
// "file:", "javascript:", "mailto:", ...) gives no address.
std::optional<Text> NormalizeWebAddress(TextView text);

}  // namespace hetian
