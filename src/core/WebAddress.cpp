// CheckWebAddress: a small hand-written recogniser of web addresses, GBK
// aware, that writes the address out in the ASCII form handed to the shell.
#include "core/WebAddress.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/GbkText.h"

namespace hetian {

namespace {

constexpr size_t kMaxLabel = 63;  // a DNS label, in its ASCII form
constexpr size_t kMaxHost = 253;  // a DNS name

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

TextView Trim(TextView text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(TextView text, TextView prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

// The length of the GBK character at text[i]: 2 for a lead byte with a
// valid second byte, 1 for an ASCII byte, 0 for a byte that is not GBK.
size_t GbkCharLength(TextView text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return 1;
    if (lead == 0x80 || lead == 0xFF || i + 1 >= text.size())
        return 0;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 0;
}

// Control characters never belong in an address; a cell holding one is not
// one, and bytes that are not GBK cannot be converted faithfully.
bool AllPrintableGbk(TextView text) {
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F)
            return false;
        const size_t length = GbkCharLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The code points of a GBK text (every character of code page 936 is in
// the Basic Multilingual Plane, so a wide character is one code point).
std::u32string CodePoints(TextView gbk) {
    const std::wstring wide = GbkToWide(gbk);
    return std::u32string(wide.begin(), wide.end());
}

// Letters of an international label: above Latin-1's symbols, leaving out
// punctuation, symbols, the ideographic blank and full stop, private use,
// the full-width and half-width forms and the replacement character.
bool IsLabelLetter(char32_t c) {
    if (c < 0x80)
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-';
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false;
    return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F) &&
           !(c >= 0xD800 && c <= 0xF8FF) && !(c >= 0xFE30 && c <= 0xFE4F) &&
           !(c >= 0xFF00 && c <= 0xFFFF);
}

// Punycode (RFC 3492) of one label's code points.
Text Punycode(const std::u32string& input) {
    constexpr uint64_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
    auto digit = [](uint64_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); };
    auto adapt = [&](uint64_t delta, uint64_t points, bool first) {
        delta = first ? delta / kDamp : delta / 2;
        delta += delta / points;
        uint64_t k = 0;
        while (delta > ((kBase - kTMin) * kTMax) / 2) {
            delta /= kBase - kTMin;
            k += kBase;
        }
        return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
    };
    Text out;
    for (char32_t c : input) {
        if (c < 0x80)
            out += static_cast<char>(c);
    }
    const uint64_t basic = out.size();
    uint64_t handled = basic;
    if (basic > 0)
        out += '-';
    uint64_t n = 0x80, delta = 0, bias = 72;
    while (handled < input.size()) {
        uint64_t m = UINT64_MAX;
        for (char32_t c : input) {
            if (c >= n && c < m)
                m = c;
        }
        delta += (m - n) * (handled + 1);
        n = m;
        for (char32_t c : input) {
            if (c < n)
                ++delta;
            if (c != n)
                continue;
            uint64_t q = delta;
            for (uint64_t k = kBase;; k += kBase) {
                const uint64_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
                if (q < t)
                    break;
                out += digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += digit(q);
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

// One label in its ASCII form, or nothing.
std::optional<Text> EncodeLabel(TextView label) {
    if (label.empty() || label.size() > 2 * kMaxLabel)
        return std::nullopt;
    bool ascii = true;
    for (char c : label) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    Text out;
    if (ascii) {
        for (char c : label) {
            if (!IsLabelLetter(static_cast<unsigned char>(c)))
                return std::nullopt;
        }
        out = Text(label);
    } else {
        std::u32string points = CodePoints(label);
        for (char32_t& c : points) {
            if (!IsLabelLetter(c))
                return std::nullopt;
            if (c < 0x80)
                c = static_cast<char32_t>(AsciiLower(static_cast<char>(c)));
        }
        out = "xn--" + Punycode(points);
    }
    if (out.size() > kMaxLabel || out.front() == '-' || out.back() == '-')
        return std::nullopt;
    return out;
}

struct Host {
    Text ascii;
    int labels = 0;
    bool bracketed = false;  // an IPv6 address
};

// The host of the address at the start of text, and where it ends: the end
// of text or the first ":", "/", "?" or "#" outside brackets.
std::optional<Host> ParseHost(TextView text, size_t& end) {
    Host host;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == TextView::npos || close < 3)
            return std::nullopt;
        int colons = 0;
        for (size_t i = 1; i < close; ++i) {
            const char c = text[i];
            if (!IsHexDigit(c) && c != ':' && c != '.')
                return std::nullopt;
            colons += c == ':';
        }
        if (colons < 2)
            return std::nullopt;
        host.ascii = Text(text.substr(0, close + 1));
        host.bracketed = true;
        end = close + 1;
        return host;
    }
    // Labels end at "." or at the ideographic full stops 。 (A1 A3) and ．
    // (A3 AE), which an input method gives in place of ".".
    size_t labelStart = 0;
    size_t i = 0;
    for (;;) {
        size_t separator = 0;
        bool atEnd = i >= text.size();
        if (!atEnd) {
            const char c = text[i];
            if (c == ':' || c == '/' || c == '?' || c == '#')
                atEnd = true;
            else if (c == '.')
                separator = 1;
            else if (text.compare(i, 2, "\xA1\xA3") == 0 || text.compare(i, 2, "\xA3\xAE") == 0)
                separator = 2;
        }
        if (atEnd || separator > 0) {
            const std::optional<Text> label = EncodeLabel(text.substr(labelStart, i - labelStart));
            if (!label)
                return std::nullopt;
            host.ascii += *label;
            ++host.labels;
            if (atEnd)
                break;
            host.ascii += '.';
            i += separator;
            labelStart = i;
            continue;
        }
        const size_t length = GbkCharLength(text, i);
        i += length == 0 ? 1 : length;
    }
    if (host.ascii.size() > kMaxHost)
        return std::nullopt;
    end = i;
    return host;
}

// ":" and a port of 1..65535 at the start of text: its length, or 0.
size_t PortLength(TextView text) {
    if (text.empty() || text.front() != ':')
        return 0;
    size_t i = 1;
    uint32_t value = 0;
    while (i < text.size() && IsAsciiDigit(text[i]) && i <= 5) {
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    if (i == 1 || value == 0 || value > 65535 || (i < text.size() && IsAsciiDigit(text[i])))
        return 0;
    return i;
}

// Characters of a path, query or fragment that go to the shell as escapes:
// the blank, the quote (it would end the browser's argument) and the ones an
// address never holds as they are.
bool NeedsEscape(unsigned char c) {
    return c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
           c == '`' || c == '{' || c == '|' || c == '}';
}

// The path, query and fragment (GBK) percent-encoded as UTF-8; nothing when
// a character has no Unicode form.
std::optional<Text> EncodeRest(TextView rest) {
    const std::string utf8 = GbkToUtf8(rest);
    // A character without a Unicode form comes back as "?" or U+FFFD: one
    // more "?" than the text had, or a replacement character, refuses it.
    size_t questions = 0;
    for (char c : rest) questions += c == '?';
    for (char c : utf8) questions -= c == '?';
    if (questions != 0 || utf8.find("\xEF\xBF\xBD") != std::string::npos)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '%') {
            // An escape stays as it is; any other "%" is itself escaped, so
            // no "%NAME%" is left for the shell to take from the environment.
            const bool escape =
                i + 2 < utf8.size() && IsHexDigit(utf8[i + 1]) && IsHexDigit(utf8[i + 2]);
            out += escape ? "%" : "%25";
        } else if (NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

WebAddressCheck CheckWebAddress(TextView text) {
    WebAddressCheck result;
    text = Trim(text);
    if (text.empty() || !AllPrintableGbk(text))
        return result;

    Text address = "http://";
    TextView rest = text;
    bool schemed = false;
    for (TextView scheme : {TextView("http://"), TextView("https://")}) {
        if (StartsWithNoCase(text, scheme)) {
            address = Text(text.substr(0, scheme.size()));
            rest = text.substr(scheme.size());
            schemed = true;
        }
    }

    size_t hostEnd = 0;
    const std::optional<Host> host = ParseHost(rest, hostEnd);
    if (!host)
        return result;
    rest.remove_prefix(hostEnd);
    const size_t port = PortLength(rest);
    if (!rest.empty() && rest.front() == ':' && port == 0)
        return result;
    // Without a scheme a lone word is a program's or a file's name, not a
    // host, unless it is "localhost" or a port follows it.
    const bool localhost =
        host->labels == 1 && StartsWithNoCase(host->ascii, "localhost") && host->ascii.size() == 9;
    if (!schemed && !host->bracketed && host->labels < 2 && !localhost && port == 0)
        return result;
    address += host->ascii;
    address += Text(rest.substr(0, port));
    rest.remove_prefix(port);
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#')
        return result;
    // Every byte left gives at least one character of the address, so one
    // that is already too long is not converted at all.
    if (address.size() + rest.size() > kMaxShellAddressLength) {
        result.kind = WebAddressCheck::Kind::TooLong;
        return result;
    }
    const std::optional<Text> encoded = EncodeRest(rest);
    if (!encoded)
        return result;
    address += *encoded;
    if (address.size() > kMaxShellAddressLength) {
        result.kind = WebAddressCheck::Kind::TooLong;
        return result;
    }
    result.kind = WebAddressCheck::Kind::Address;
    result.address = std::move(address);
    return result;
}

std::optional<Text> NormalizeWebAddress(TextView text) {
    WebAddressCheck check = CheckWebAddress(text);
    if (check.kind != WebAddressCheck::Kind::Address)
        return std::nullopt;
    return std::move(check.address);
}

}  // namespace hetian
