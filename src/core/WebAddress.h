// Web addresses: decides whether a text (a grid cell in browse mode, a
// promotional link) is a web address that may be handed to the shell's "open"
// action, and in which form. Anything that is not plainly a web address is
// refused, because the shell would also run programs, open files and folders
// and follow other schemes. What is handed over is printable ASCII only, in a
// form the shell takes safely: no "%NAME%" it could expand from the
// environment, no quote that could end the browser's argument, and never
// longer than kMaxShellAddressLength.
#pragma once

#include <cstddef>
#include <optional>

#include "core/Text.h"

namespace hetian {

// The longest address handed to the shell. Wine 8's ShellExecuteW faults
// from about 984 characters (it builds the browser's command line in a fixed
// buffer); Windows takes 2,083 at most. 800 leaves room for a browser command
// longer than Wine's own.
inline constexpr size_t kMaxShellAddressLength = 800;

// Blanks and tabs at both ends are dropped first. Then the address is one of:
//  - "http://" or "https://" (ASCII letters in any case, kept as written)
//    followed by a host;
//  - a bare host of at least two labels, or "localhost", or any one-label
//    host followed by a port: "http://" is put before it.
// A host is labels joined by "." (or the ideographic full stop 。, which
// becomes "."), none empty, none beginning or ending with "-"; a label holds
// ASCII letters, digits and "-", or also other letters (an international
// name, 例子.测试): such a label is handed over in its ASCII form (punycode,
// "xn--", its ASCII letters in lower case). A host may also be an IPv6 address
// in brackets. After the host: optionally ":" and a port (1..65535), then
// optionally a path, query or fragment beginning with "/", "?" or "#". In it,
// every character outside printable ASCII (GBK text, blanks) and each of
// " < > \ ^ ` { | } is percent-encoded as UTF-8 ("%E4%B8%AD", "%20"), and a
// "%" that does not start an escape of two hex digits becomes "%25".
// Refused: the empty text, control characters anywhere, bytes that are not
// GBK, user names before the host ("user@host"), other schemes, paths,
// programs ("notepad", "C:\...", "\\server\...", "file:", "javascript:",
// "mailto:", ...).
struct WebAddressCheck {
    enum class Kind {
        Address,       // `address` is the form to hand to the shell
        NotAnAddress,  // nothing may be opened
        TooLong,       // an address, but longer than kMaxShellAddressLength
    };
    Kind kind = Kind::NotAnAddress;
    Text address;
};
WebAddressCheck CheckWebAddress(TextView text);

// The address to hand to the shell, or nothing (not an address, or too long).
std::optional<Text> NormalizeWebAddress(TextView text);

}  // namespace hetian
