// ProfileText: the byte-level rules of the data file's names and values:
// where a GBK character begins and ends, which bytes count as blanks, and how
// section and key names are compared (ASCII letters without regard to case,
// every two-byte character exactly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hetian::profile {

// The length (1 or 2) of the character that starts at s[i]. A lead byte
// 0x81..0xFE forms a character with the byte after it only when that byte is
// a GBK second byte (0x40..0xFE except 0x7F); otherwise it stands alone, so a
// broken character never swallows a line end, "=" or a blank.
inline size_t CharLength(std::string_view s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < s.size()) {
        const auto trail = static_cast<unsigned char>(s[i + 1]);
        if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F)
            return 2;
    }
    return 1;
}

// Blank, tab, vertical tab and form feed: what is trimmed around names and
// values in the file.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view s);
std::string_view TrimLeadingBlanks(std::string_view s);
std::string_view TrimTrailingBlanks(std::string_view s);

// The program's own rule for its arguments: every leading byte of 0x20 and
// below is skipped (control bytes included, not only blanks).
std::string_view SkipLeadingControls(std::string_view s);

// Names compared as the private-profile functions do under code page 936.
bool SameName(std::string_view a, std::string_view b);

// Hash and equality for unordered containers keyed by names. The hash is
// keyed with a random key drawn once per process (SipHash-1-3), so a file
// cannot be crafted whose names collide in the tables.
struct NameHash {
    size_t operator()(std::string_view name) const;
};
struct NameEqual {
    bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

}  // namespace hetian::profile
