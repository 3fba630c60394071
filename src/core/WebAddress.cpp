// NormalizeWebAddress: a small hand-written recogniser, ASCII only.
#include "core/WebAddress.h"

namespace hetian {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

TextView Trim(TextView text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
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

// Printable ASCII other than the blank and '"': the characters an address may
// hold after its scheme or host.
bool IsAddressChar(char c) {
    return c > ' ' && c < 0x7F && c != '"';
}

bool AllAddressChars(TextView text) {
    for (char c : text) {
        if (!IsAddressChar(c))
            return false;
    }
    return true;
}

// Consumes a host name at the start of text: labels of letters, digits and
// "-", joined by ".", at least two labels. Returns its length, or 0.
size_t HostNameLength(TextView text) {
    size_t i = 0;
    int labels = 0;
    for (;;) {
        const size_t start = i;
        while (i < text.size() &&
               (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '-'))
            ++i;
        if (i == start || text[start] == '-' || text[i - 1] == '-')
            return 0;
        ++labels;
        if (i < text.size() && text[i] == '.') {
            ++i;
            continue;
        }
        return labels >= 2 ? i : 0;
    }
}

}  // namespace

std::optional<Text> NormalizeWebAddress(TextView text) {
    text = Trim(text);

    for (TextView scheme : {TextView("http://"), TextView("https://")}) {
        if (StartsWithNoCase(text, scheme)) {
            const TextView rest = text.substr(scheme.size());
            if (rest.empty() || !AllAddressChars(rest))
                return std::nullopt;
            return Text(text);
        }
    }

    const size_t host = HostNameLength(text);
    if (host == 0)
        return std::nullopt;
    TextView rest = text.substr(host);
    if (!rest.empty() && rest.front() == ':') {
        size_t digits = 1;
        while (digits < rest.size() && IsAsciiDigit(rest[digits])) ++digits;
        if (digits == 1 || digits > 6)
            return std::nullopt;
        rest.remove_prefix(digits);
    }
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#')
        return std::nullopt;
    if (!AllAddressChars(rest))
        return std::nullopt;
    return "http://" + Text(text);
}

}  // namespace hetian
