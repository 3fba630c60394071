// Byte-level rules of the data file's names and values.
#include "store/ProfileText.h"

namespace hetian::profile {

namespace {

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view TrimLeadingBlanks(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size() && IsBlank(s[begin])) ++begin;
    return s.substr(begin);
}

std::string_view TrimTrailingBlanks(std::string_view s) {
    // A blank is never the second byte of a GBK character, so the end can be
    // trimmed byte by byte.
    size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1])) --end;
    return s.substr(0, end);
}

std::string_view TrimBlanks(std::string_view s) {
    return TrimTrailingBlanks(TrimLeadingBlanks(s));
}

std::string_view SkipLeadingControls(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size() && static_cast<unsigned char>(s[begin]) <= 0x20) ++begin;
    return s.substr(begin);
}

// Folding only ever turns a single-byte A..Z into a..z, and those bytes are
// neither lead bytes nor invalid second bytes, so two names whose folded bytes
// are equal also split into the same characters. Walking one name's
// characters and folding its single bytes (and the other's bytes at the same
// place) therefore compares character by character.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size();) {
        if (CharLength(a, i) == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            i += 2;
        } else {
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
            ++i;
        }
    }
    return true;
}

size_t NameHash::operator()(std::string_view name) const {
    // The program's own keys are row numbers, stored and written in order.
    // A name of decimal digits hashes to its value, so that a run of them
    // fills a run of neighbouring slots (names such as "01" and "1" share a
    // hash and are told apart by the comparison).
    if (!name.empty() && name.size() <= 9) {
        size_t value = 0;
        size_t i = 0;
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
            value = value * 10 + static_cast<size_t>(name[i] - '0');
        if (i == name.size())
            return value;
    }
    // Otherwise FNV-1a over the folded bytes, then MurmurHash3's final mix so
    // that the low bits are spread over a power-of-two table.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](char c) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    };
    for (size_t i = 0; i < name.size();) {
        if (CharLength(name, i) == 2) {
            mix(name[i]);
            mix(name[i + 1]);
            i += 2;
        } else {
            mix(FoldAscii(name[i]));
            ++i;
        }
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

}  // namespace hetian::profile
