// SkinFormat: the parser, writer and colour arithmetic of our skin files.
#include "skin/format/SkinFormat.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace hetian {

namespace {

// Reads, writes and checksums skin files and works out colour contrast. ParseSkin checks the
// header and checksum before it walks the tagged records, handing known payloads to ParseName,
// ParsePalette or ParseFont. Results gather in a local look that replaces the caller's at the very
// end. WriteSkin lays out the same format and fills in size and checksum last. Numbers are handled
// byte by byte, low byte first, so alignment and the host's byte order don't matter.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Overwrites four bytes that must already exist; it does not grow the vector.
void Set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

bool ParseName(const uint8_t* p, std::size_t n, std::string& name) {
    if (n == 0 || n > kSkinMaxNameBytes)
        return false;
    // A NUL inside would cut the name short wherever it is read as a C string.
    if (std::memchr(p, 0, n) != nullptr)
        return false;
    name.assign(reinterpret_cast<const char*>(p), n);
    return true;
}

bool ParseFont(const uint8_t* p, std::size_t n, std::u16string& face) {
    // The limit is in UTF-16 units, so at most 62 bytes. The even length also means Read16 below
    // never reaches past the payload.
    if (n == 0 || n % 2 != 0 || n / 2 > kSkinMaxFontFaceUnits)
        return false;
    std::u16string units;
    for (std::size_t i = 0; i < n; i += 2) {
        const char16_t unit = static_cast<char16_t>(Read16(p + i));
        if (unit == 0)
            return false;
        units.push_back(unit);
    }
    face = std::move(units);
    return true;
}

// Entries of roles this reader does not know (a later minor version) are
// skipped; every known role must be there exactly once.
bool ParsePalette(const uint8_t* p, std::size_t n, std::array<SkinColour, kSkinRoleCount>& colours,
                  bool& complete) {
    // Whole entries of four bytes keep p[i + 3] inside the payload. A missing role is not a
    // failure here: it comes back through `complete`, so ParseSkin can report MissingColour
    // instead of BadPalette.
    if (n % 4 != 0)
        return false;
    std::array<bool, kSkinRoleCount> seen{};
    for (std::size_t i = 0; i < n; i += 4) {
        const uint8_t role = p[i];
        // This test comes before `seen` and `colours` are indexed, so a role number of 18 or more
        // never reaches either array.
        if (role >= kSkinRoleCount)
            continue;
        if (seen[role])
            return false;
        seen[role] = true;
        colours[role] = SkinColour{p[i + 1], p[i + 2], p[i + 3]};
    }
    complete = true;
    for (bool s : seen) complete = complete && s;
    return true;
}

double Channel(uint8_t c) {
    const double v = c / 255.0;
    // Undoes the sRGB curve, which is a straight line near black: 10 (0.039) takes the linear
    // branch, 11 (0.043) the power one.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

}  // namespace

const char* SkinParseErrorName(SkinParseError error) {
    switch (error) {
        case SkinParseError::None:
            return "None";
        case SkinParseError::TooShort:
            return "TooShort";
        case SkinParseError::TooLarge:
            return "TooLarge";
        case SkinParseError::BadSignature:
            return "BadSignature";
        case SkinParseError::BadVersion:
            return "BadVersion";
        case SkinParseError::SizeMismatch:
            return "SizeMismatch";
        case SkinParseError::BadChecksum:
            return "BadChecksum";
        case SkinParseError::TruncatedRecord:
            return "TruncatedRecord";
        case SkinParseError::DuplicateRecord:
            return "DuplicateRecord";
        case SkinParseError::BadName:
            return "BadName";
        case SkinParseError::BadPalette:
            return "BadPalette";
        case SkinParseError::BadFont:
            return "BadFont";
        case SkinParseError::MissingName:
            return "MissingName";
        case SkinParseError::MissingColour:
            return "MissingColour";
    }
    // Reached just by a value outside the enumerators, since each of them returns above.
    return "?";
}

SkinParseError ParseSkin(const void* data, std::size_t size, SkinLook& look) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Must come first: the checks below read fixed offsets within the 16 header bytes.
    if (bytes == nullptr || size < kSkinHeaderSize)
        return SkinParseError::TooShort;
    if (size > kSkinMaxSize)
        return SkinParseError::TooLarge;
    if (std::memcmp(bytes, kSkinSignature, sizeof kSkinSignature) != 0)
        return SkinParseError::BadSignature;
    if (bytes[6] != kSkinMajorVersion)
        return SkinParseError::BadVersion;
    // bytes[7], the minor version, only promises additions this reader skips.
    if (Read32(bytes + 8) != size)
        return SkinParseError::SizeMismatch;
    // The checksum covers what follows the header, not the header itself.
    if (Read32(bytes + 12) != SkinCrc32(bytes + kSkinHeaderSize, size - kSkinHeaderSize))
        return SkinParseError::BadChecksum;

    SkinLook parsed;
    bool haveName = false, havePalette = false, haveFont = false, paletteComplete = false;
    std::size_t at = kSkinHeaderSize;
    while (at < size) {
        // `at` never passes `size`, so these subtractions can't wrap. Comparing with what is left
        // also avoids adding an offset to an unchecked length: a length of 10 with 6 bytes left is
        // refused.
        if (size - at < 4)
            return SkinParseError::TruncatedRecord;
        const uint16_t tag = Read16(bytes + at);
        const std::size_t length = Read16(bytes + at + 2);
        at += 4;
        if (size - at < length)
            return SkinParseError::TruncatedRecord;
        const uint8_t* payload = bytes + at;
        // Moved on before the switch, so a record with an unknown tag is stepped over like the
        // rest.
        at += length;
        switch (static_cast<SkinRecordTag>(tag)) {
            case SkinRecordTag::Name:
                if (haveName)
                    return SkinParseError::DuplicateRecord;
                if (!ParseName(payload, length, parsed.name))
                    return SkinParseError::BadName;
                haveName = true;
                break;
            case SkinRecordTag::Palette:
                if (havePalette)
                    return SkinParseError::DuplicateRecord;
                if (!ParsePalette(payload, length, parsed.colours, paletteComplete))
                    return SkinParseError::BadPalette;
                havePalette = true;
                break;
            case SkinRecordTag::Font:
                if (haveFont)
                    return SkinParseError::DuplicateRecord;
                if (!ParseFont(payload, length, parsed.fontFace))
                    return SkinParseError::BadFont;
                haveFont = true;
                break;
            default:
                break;  // a record of a later minor version
        }
    }
    if (!haveName)
        return SkinParseError::MissingName;
    // An absent palette and one lacking a role give the same error.
    if (!havePalette || !paletteComplete)
        return SkinParseError::MissingColour;
    look = std::move(parsed);
    return SkinParseError::None;
}

std::vector<uint8_t> WriteSkin(const SkinLook& look) {
    std::vector<uint8_t> out(kSkinSignature, kSkinSignature + sizeof kSkinSignature);
    out.push_back(kSkinMajorVersion);
    out.push_back(kSkinMinorVersion);
    // Signature and version take 8 bytes; the zeros up to 16 hold the places of the size at 8 and
    // the checksum at 12.
    out.resize(kSkinHeaderSize, 0);

    Put16(out, static_cast<uint16_t>(SkinRecordTag::Name));
    Put16(out, static_cast<uint16_t>(look.name.size()));
    out.insert(out.end(), look.name.begin(), look.name.end());

    Put16(out, static_cast<uint16_t>(SkinRecordTag::Palette));
    // With 18 roles the payload is 72 bytes, so a look with a 5-byte name and no font makes a file
    // of 16 + 9 + 76 = 101 bytes.
    Put16(out, static_cast<uint16_t>(kSkinRoleCount * 4));
    for (std::size_t role = 0; role < kSkinRoleCount; ++role) {
        const SkinColour& c = look.colours[role];
        out.insert(out.end(), {static_cast<uint8_t>(role), c.r, c.g, c.b});
    }

    // An empty face is left out entirely, because ParseFont refuses a font record of length 0.
    if (!look.fontFace.empty()) {
        Put16(out, static_cast<uint16_t>(SkinRecordTag::Font));
        Put16(out, static_cast<uint16_t>(look.fontFace.size() * 2));
        for (char16_t unit : look.fontFace) Put16(out, static_cast<uint16_t>(unit));
    }

    // Both values need the last record in place. Their own order is free, as the checksum leaves
    // the header out.
    Set32(out, 8, static_cast<uint32_t>(out.size()));
    Set32(out, 12, SkinCrc32(out.data() + kSkinHeaderSize, out.size() - kSkinHeaderSize));
    return out;
}

uint32_t SkinCrc32(const uint8_t* data, std::size_t size) {
    // Built on the first call and shared afterwards; the language makes this initialisation safe
    // between threads.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count. With the final inversion, empty input
    // gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

double RelativeLuminance(SkinColour c) {
    // The weights add up to 1, so white comes out as 1 and black as 0.
    return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}

double ContrastRatio(SkinColour a, SkinColour b) {
    double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // Putting the lighter one on top makes the order of the arguments irrelevant. The 0.05 keeps
    // the divisor above zero: white and black give 1.05 / 0.05 = 21, equal colours 1.
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

}  // namespace hetian
