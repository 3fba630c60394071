// SkinFormat: reading and writing our skin files ("HTSKIN", version 1; see
// docs/SKIN-FORMAT.md). Portable: no Windows headers, so the engine DLL, the
// native unit tests and a fuzzer all run the very same parser.
//
// ParseSkin never reads outside [data, data + size), never keeps a pointer
// into the input, and either fills a whole SkinLook or reports why not.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hetian {

inline constexpr char kSkinSignature[6] = {'H', 'T', 'S', 'K', 'I', 'N'};
inline constexpr uint8_t kSkinMajorVersion = 1;
inline constexpr uint8_t kSkinMinorVersion = 0;
inline constexpr std::size_t kSkinHeaderSize = 16;
inline constexpr std::size_t kSkinMaxSize = 65536;
inline constexpr std::size_t kSkinMaxNameBytes = 64;
inline constexpr std::size_t kSkinMaxFontFaceUnits = 31;  // LF_FACESIZE less the NUL

enum class SkinRecordTag : uint16_t {
    Name = 1,     // UTF-8 display name
    Palette = 2,  // (role, r, g, b) entries
    Font = 3,     // UTF-16LE face name
};

// What each colour of a skin paints. The numbers are stored in the files:
// never renumber, only append.
enum class SkinRole : uint8_t {
    WindowBackground = 0,  // top-level windows, dialogs, group boxes, radios
    LabelText = 1,         // static text and radio captions
    GroupFrame = 2,        // the group box's frame line
    GroupText = 3,         // a group box's caption
    EditBackground = 4,
    EditText = 5,
    ReadOnlyBackground = 6,  // read-only edit boxes
    ReadOnlyText = 7,
    ButtonFace = 8,
    ButtonText = 9,
    ButtonBorder = 10,
    ButtonPressedFace = 11,
    GridBackground = 12,  // the list view
    GridText = 13,
    HeaderBackground = 14,  // the list view's column header
    HeaderText = 15,
    LinkText = 16,  // static text drawn in an underlined font
    Accent = 17,    // radio dot, check mark, focus
};
inline constexpr std::size_t kSkinRoleCount = 18;

struct SkinColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const SkinColour& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const SkinColour& o) const { return !(*this == o); }
};

// A parsed skin: everything the engine needs, owned.
struct SkinLook {
    std::string name;  // UTF-8
    std::array<SkinColour, kSkinRoleCount> colours{};
    std::u16string fontFace;  // empty: keep every control's own font

    const SkinColour& Colour(SkinRole role) const {
        return colours[static_cast<std::size_t>(role)];
    }
    SkinColour& Colour(SkinRole role) { return colours[static_cast<std::size_t>(role)]; }
};

enum class SkinParseError {
    None,
    TooShort,         // fewer bytes than the header
    TooLarge,         // more than kSkinMaxSize bytes
    BadSignature,     // does not start with "HTSKIN"
    BadVersion,       // a major version this reader does not know
    SizeMismatch,     // the header's size is not the number of bytes given
    BadChecksum,      // the CRC-32 of the body does not match
    TruncatedRecord,  // a record header or payload runs past the end
    DuplicateRecord,  // a name, palette or font record given twice
    BadName,          // empty, too long, or holds a NUL
    BadPalette,       // length not a multiple of 4, or a role given twice
    BadFont,          // odd length, empty, too long, or holds a NUL
    MissingName,      // no name record
    MissingColour,    // no palette, or a known role missing from it
};

const char* SkinParseErrorName(SkinParseError error);

// Parses a whole skin file. On success fills `look` and returns None; on
// failure leaves `look` unchanged.
SkinParseError ParseSkin(const void* data, std::size_t size, SkinLook& look);

// The canonical file for a look (records in the order name, palette with the
// roles ascending, font if any). ParseSkin(WriteSkin(x)) gives x back.
std::vector<uint8_t> WriteSkin(const SkinLook& look);

// CRC-32 (IEEE 802.3, the one zlib computes).
uint32_t SkinCrc32(const uint8_t* data, std::size_t size);

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1..21).
double RelativeLuminance(SkinColour colour);
double ContrastRatio(SkinColour a, SkinColour b);

}  // namespace hetian
