// The skin file format: what the writer makes the reader gives back, every
// malformed file is turned away with its reason and without touching the
// caller's look, and the 33 skins the build generates parse, differ from one
// another and keep their texts readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "skin/SkinCatalogueIds.h"
#include "skin/format/SkinFormat.h"

namespace hetian {
namespace {

using Bytes = std::vector<uint8_t>;

SkinLook SampleLook(std::u16string font = u"") {
    SkinLook look;
    look.name = "\xE7\xA8\xBB\xE7\x94\xB0";  // 稻田, UTF-8
    // With 18 roles the largest values are 170, 255 and 120, so no cast wraps. Within each colour
    // the three channels differ, and no two roles share a colour, so swapped channels or roles
    // cannot go unnoticed.
    for (std::size_t i = 0; i < kSkinRoleCount; ++i) {
        look.colours[i] = SkinColour{static_cast<uint8_t>(10 * i), static_cast<uint8_t>(255 - i),
                                     static_cast<uint8_t>(7 * i + 1)};
    }
    look.fontFace = std::move(font);
    return look;
}

// A look no parser result looks like, to see that a rejection leaves the
// caller's look alone.
SkinLook Untouched() {
    SkinLook look;
    look.name = "untouched";
    look.colours.fill(SkinColour{1, 2, 3});
    look.fontFace = u"Keep";
    return look;
}

// A field added to SkinLook must be compared here too, or both the round trip and the checks for
// an untouched look would miss it.
bool SameLook(const SkinLook& a, const SkinLook& b) {
    return a.name == b.name && a.colours == b.colours && a.fontFace == b.fontFace;
}

// Low byte first: 0x1234 is appended as 0x34, 0x12. Bits above the lowest 16 are dropped.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Overwrites four bytes, low byte first, without growing the vector, so at + 4 must not exceed its
// size.
void Set32(Bytes& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// A record is a 16-bit tag, a 16-bit payload length and the payload. The length leaves out the
// four bytes in front, and a payload above 65535 bytes would get a wrapped length.
Bytes Record(uint16_t tag, const Bytes& payload) {
    Bytes out;
    Put16(out, tag);
    Put16(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes NamePayload(const std::string& name) {
    return Bytes(name.begin(), name.end());
}

// Palette entries for the given roles, each in some colour.
Bytes PalettePayload(const std::vector<int>& roles) {
    Bytes out;
    for (int role : roles) {
        // Four bytes per entry: role, red, green, blue. Blue repeats the role, so a test can tell
        // from the colour which entry was read; role 17 gives 0x10, 0x20, 17.
        out.insert(out.end(), {static_cast<uint8_t>(role), 0x10, 0x20, static_cast<uint8_t>(role)});
    }
    return out;
}

std::vector<int> AllRoles() {
    std::vector<int> roles;
    for (std::size_t i = 0; i < kSkinRoleCount; ++i) roles.push_back(static_cast<int>(i));
    return roles;
}

// Two bytes per UTF-16 unit and no terminator, so "Tahoma" takes 12 bytes.
Bytes FontPayload(const std::u16string& face) {
    Bytes out;
    for (char16_t unit : face) Put16(out, unit);
    return out;
}

// A whole file around the given body, with a right size and checksum.
Bytes FileOf(const Bytes& body, uint8_t major = kSkinMajorVersion,
             uint8_t minor = kSkinMinorVersion) {
    // Sized first and then filled: growing the 16-byte header by the body
    // trips a false -Warray-bounds in GCC 12.
    Bytes out(kSkinHeaderSize + body.size(), 0);
    // The signature fills bytes 0 to 5, the versions bytes 6 and 7; the size goes to bytes 8 to 11
    // and the checksum to 12 to 15.
    const uint8_t header[] = {'H', 'T', 'S', 'K', 'I', 'N', major, minor};
    std::copy(std::begin(header), std::end(header), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + kSkinHeaderSize);
    // The stored size counts the header as well as the body.
    Set32(out, 8, static_cast<uint32_t>(out.size()));
    // The checksum covers the body alone, so the body must be in place before this line. Changing
    // a header byte later does not make the checksum wrong.
    Set32(out, 12, SkinCrc32(out.data() + kSkinHeaderSize, out.size() - kSkinHeaderSize));
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Tags 1, 2 and 3 are name, palette and font. With their four leading bytes these records take 10,
// 76 and 16 bytes. They must stay above kGood, which is built from them when the program starts.
const Bytes kName = Record(1, NamePayload("Sample"));
const Bytes kPalette = Record(2, PalettePayload(AllRoles()));
const Bytes kFont = Record(3, FontPayload(u"Tahoma"));

SkinParseError Parse(const Bytes& file, SkinLook& look) {
    return ParseSkin(file.data(), file.size(), look);
}

TEST(SkinFormatTest, WrittenSkinsReadBackTheSame) {
    for (const SkinLook& look :
         {SampleLook(), SampleLook(u"Tahoma"), SampleLook(u"\x5B8B\x4F53")}) {
        const Bytes file = WriteSkin(look);
        SkinLook read = Untouched();
        ASSERT_EQ(Parse(file, read), SkinParseError::None);
        EXPECT_TRUE(SameLook(read, look));
        // Comparing the bytes as well catches a difference that SameLook does not look at.
        EXPECT_EQ(WriteSkin(read), file);
    }
}

TEST(SkinFormatTest, ChecksumIsTheCrc32ThatZlibComputes) {
    // The generator writes zlib.crc32; the check value of CRC-32/IEEE.
    const std::string text = "123456789";
    EXPECT_EQ(SkinCrc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
    // A null pointer is allowed together with a length of zero, and the checksum of no bytes is 0.
    EXPECT_EQ(SkinCrc32(nullptr, 0), 0u);
}

TEST(SkinFormatTest, EveryTruncatedFileIsRejectedAndTheLookKept) {
    const Bytes file = WriteSkin(SampleLook(u"Tahoma"));
    for (std::size_t length = 0; length < file.size(); ++length) {
        SkinLook look = Untouched();
        const SkinParseError error = ParseSkin(file.data(), length, look);
        // From 16 bytes on the header is complete but still states the full length, so the size
        // check must answer before the checksum or a cut record can.
        EXPECT_EQ(error, length < kSkinHeaderSize ? SkinParseError::TooShort
                                                  : SkinParseError::SizeMismatch)
            << "length " << length;
        EXPECT_TRUE(SameLook(look, Untouched())) << "length " << length;
    }
}

TEST(SkinFormatTest, NullDataIsRejected) {
    SkinLook look = Untouched();
    // The length of 100 is above the header size, so the rejection has to come from the pointer
    // and not from the length.
    EXPECT_EQ(ParseSkin(nullptr, 100, look), SkinParseError::TooShort);
    EXPECT_TRUE(SameLook(look, Untouched()));
}

// The file comes from a function, so its bytes are made when the test runs and not while the table
// is set up.
struct MalformedCase {
    const char* what;
    std::function<Bytes()> make;
    SkinParseError error;
};
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.what;
}

// The file is taken by value, so kGood stays intact for the other cases.
Bytes WithByte(Bytes file, std::size_t at, uint8_t value) {
    file[at] = value;
    return file;
}

// 118 bytes: 16 of header, then 10, 76 and 16. The size case adds one to the low size byte alone,
// which works while the length stays below 255.
const Bytes kGood = FileOf(Join({kName, kPalette, kFont}));

class MalformedSkinTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedSkinTest, IsRejectedWithItsReasonAndTheLookKept) {
    const Bytes file = GetParam().make();
    SkinLook look = Untouched();
    // The second Parse runs only when the check fails, to name the error that came back instead.
    EXPECT_EQ(Parse(file, look), GetParam().error) << SkinParseErrorName(Parse(file, look));
    EXPECT_TRUE(SameLook(look, Untouched()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedSkinTest,
    ::testing::Values(
        MalformedCase{"larger than 64 KiB",
                      [] {
                          // One payload cannot exceed 65535 bytes, so a second record takes the
                          // file further over, to 65745 bytes against a limit of 65536. Size,
                          // checksum and records are all in order, and the unknown tags would be
                          // skipped, which leaves the limit as the reason.
                          return FileOf(Join({kName, kPalette, Record(99, Bytes(65535, 0)),
                                              Record(98, Bytes(100, 0))}));
                      },
                      SkinParseError::TooLarge},
        MalformedCase{"signature starts with h", [] { return WithByte(kGood, 0, 'h'); },
                      SkinParseError::BadSignature},
        MalformedCase{"signature ends with M", [] { return WithByte(kGood, 5, 'M'); },
                      SkinParseError::BadSignature},
        MalformedCase{"major version 2",
                      [] {
                          // The font is left out because it is optional; the size and checksum are
                          // right, so the version is the only reason to reject.
                          return FileOf(Join({kName, kPalette}), 2);
                      },
                      SkinParseError::BadVersion},
        MalformedCase{"major version 0",
                      [] {
                          return FileOf(Join({kName, kPalette}), 0);
                      },
                      SkinParseError::BadVersion},
        MalformedCase{"size one too large",
                      [] { return WithByte(kGood, 8, static_cast<uint8_t>(kGood.size() + 1)); },
                      SkinParseError::SizeMismatch},
        MalformedCase{"size in the high byte", [] { return WithByte(kGood, 11, 1); },
                      SkinParseError::SizeMismatch},
        MalformedCase{"checksum changed",
                      [] { return WithByte(kGood, 12, static_cast<uint8_t>(kGood[12] ^ 1)); },
                      SkinParseError::BadChecksum},
        MalformedCase{"a colour changed after the checksum was taken",
                      [] {
                          Bytes file = kGood;
                          // Offset 31: 16 of header, 10 of name record, 4 of tag and length, 1 of
                          // role. This is the red byte of role 0, which goes from 0x10 to 0x90
                          // while the record structure stays valid.
                          file[kSkinHeaderSize + kName.size() + 5] ^= 0x80;
                          return file;
                      },
                      SkinParseError::BadChecksum},
        MalformedCase{"two stray bytes after the last record",
                      [] {
                          // These two bytes could be a tag, but a record needs four bytes before
                          // its payload. FileOf counts them in the size and checksum, so those
                          // checks pass.
                          return FileOf(Join({kName, kPalette, Bytes{1, 0}}));
                      },
                      SkinParseError::TruncatedRecord},
        MalformedCase{"a record longer than the file",
                      [] {
                          Bytes font = kFont;
                          // Byte 2 is the low byte of the length, raised from 12 to 14. The font
                          // must be the last record here: with another one behind it, the longer
                          // payload would still lie inside the file.
                          font[2] = static_cast<uint8_t>(font[2] + 2);
                          return FileOf(Join({kName, kPalette, font}));
                      },
                      SkinParseError::TruncatedRecord},
        MalformedCase{"two names",
                      [] {
                          // Even an identical repeat is refused; the reader does not pick the
                          // first or the last.
                          return FileOf(Join({kName, kPalette, kName}));
                      },
                      SkinParseError::DuplicateRecord},
        MalformedCase{"two palettes",
                      [] {
                          return FileOf(Join({kName, kPalette, kPalette}));
                      },
                      SkinParseError::DuplicateRecord},
        MalformedCase{"two fonts",
                      [] {
                          return FileOf(Join({kName, kPalette, kFont, kFont}));
                      },
                      SkinParseError::DuplicateRecord},
        MalformedCase{"empty name",
                      [] {
                          return FileOf(Join({Record(1, {}), kPalette}));
                      },
                      SkinParseError::BadName},
        MalformedCase{
            "name of 65 bytes",
            [] {
                return FileOf(Join({Record(1, NamePayload(std::string(65, 'n'))), kPalette}));
            },
            SkinParseError::BadName},
        MalformedCase{
            "name holding a NUL",
            [] {
                // The explicit length of 3 keeps the NUL and the b. Built from the literal alone,
                // the string would end at the NUL and hold just "a".
                return FileOf(Join({Record(1, NamePayload(std::string("a\0b", 3))), kPalette}));
            },
            SkinParseError::BadName},
        MalformedCase{"palette entry cut short",
                      [] {
                          Bytes payload = PalettePayload(AllRoles());
                          // 71 bytes remain, which is no multiple of the four-byte entry.
                          payload.pop_back();
                          return FileOf(Join({kName, Record(2, payload)}));
                      },
                      SkinParseError::BadPalette},
        MalformedCase{"palette role given twice",
                      [] {
                          std::vector<int> roles = AllRoles();
                          // Every role is still present, so the repeated role 4 is the only thing
                          // wrong.
                          roles.push_back(4);
                          return FileOf(Join({kName, Record(2, PalettePayload(roles))}));
                      },
                      SkinParseError::BadPalette},
        MalformedCase{"empty font face",
                      [] {
                          // Leaving the font record out is valid, but a record that is there must
                          // name a face.
                          return FileOf(Join({kName, kPalette, Record(3, {})}));
                      },
                      SkinParseError::BadFont},
        MalformedCase{"font face of odd length",
                      [] {
                          Bytes payload = FontPayload(u"Tahoma");
                          // 13 bytes cannot be split into two-byte units.
                          payload.push_back('x');
                          return FileOf(Join({kName, kPalette, Record(3, payload)}));
                      },
                      SkinParseError::BadFont},
        MalformedCase{"font face of 32 units",
                      [] {
                          // 64 bytes, an even number, so the length of the face is at fault and
                          // not its encoding.
                          return FileOf(Join(
                              {kName, kPalette, Record(3, FontPayload(std::u16string(32, u'f')))}));
                      },
                      SkinParseError::BadFont},
        MalformedCase{"font face holding a NUL",
                      [] {
                          return FileOf(
                              Join({kName, kPalette,
                                    Record(3, FontPayload(std::u16string(u"Ta\0ma", 5)))}));
                      },
                      SkinParseError::BadFont},
        MalformedCase{"no name", [] { return FileOf(kPalette); }, SkinParseError::MissingName},
        MalformedCase{"no palette", [] { return FileOf(kName); }, SkinParseError::MissingColour},
        MalformedCase{"header alone", [] { return FileOf({}); }, SkinParseError::MissingName},
        MalformedCase{"palette without the accent",
                      [] {
                          std::vector<int> roles = AllRoles();
                          // The accent is the last role, number 17, so dropping the last entry
                          // removes exactly that colour.
                          roles.pop_back();
                          return FileOf(Join({kName, Record(2, PalettePayload(roles))}));
                      },
                      SkinParseError::MissingColour},
        MalformedCase{"palette of no entries",
                      [] {
                          // Zero bytes are a whole number of entries, so this counts as missing
                          // colours and not as a malformed palette.
                          return FileOf(Join({kName, Record(2, {})}));
                      },
                      SkinParseError::MissingColour}));

TEST(SkinFormatTest, LaterMinorVersionsAddOnlyWhatAReaderSkips) {
    // A 1.x file may hold records of a tag and palette roles this reader
    // does not know; they are skipped and the rest is read.
    std::vector<int> roles = AllRoles();
    // The first role number past the known ones, 18, and then the highest a byte can hold; using
    // either as an index into the colours would run past their end.
    roles.push_back(static_cast<int>(kSkinRoleCount));
    roles.push_back(255);
    // Unknown records stand both before the name and after the palette, one of them with no
    // payload, so skipping has to work at either place and for a length of zero.
    const Bytes file = FileOf(
        Join({Record(77, {1, 2, 3}), kName, Record(2, PalettePayload(roles)), Record(4, {})}), 1,
        9);
    SkinLook look = Untouched();
    ASSERT_EQ(Parse(file, look), SkinParseError::None);
    EXPECT_EQ(look.name, "Sample");
    // The look started with the font "Keep": a successful parse clears it when the file has no
    // font record, unlike a rejection, which keeps it.
    EXPECT_TRUE(look.fontFace.empty());
    EXPECT_EQ(look.Colour(SkinRole::Accent), (SkinColour{0x10, 0x20, 17}));
}

struct ContrastCase {
    SkinColour a, b;
    double ratio;
};

TEST(SkinFormatTest, ContrastIsTheWcagRatio) {
    // Black against white is (1 + 0.05) / (0 + 0.05) = 21, and both orders are listed because the
    // ratio must not depend on which colour comes first. Equal colours give the lowest ratio, 1.
    const ContrastCase cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},       {{255, 255, 255}, {0, 0, 0}, 21.0},
        {{119, 119, 119}, {255, 255, 255}, 4.48},  // the well-known grey just below 4.5
        {{0, 255, 0}, {255, 255, 255}, 1.37},      // the program's green on white
        {{40, 90, 200}, {40, 90, 200}, 1.0},
    };
    for (const ContrastCase& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
}

// The built-in skins, as the build generated them.

Bytes ReadSkinFile(int number) {
    // Two digits with a leading zero, so skin 1 is "/skin-01.htskin"; the slash joins it to the
    // directory.
    char name[32];
    std::snprintf(name, sizeof name, "/skin-%02d.htskin", number);
    // Binary mode keeps Windows from translating line ends, which would alter the bytes being
    // compared.
    std::ifstream in(std::string(HETIAN_SKINS_DIR) + name, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which SetUp reports as not found.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Text colours and the backgrounds they are drawn on.
const std::pair<SkinRole, SkinRole> kTextOnBackground[] = {
    {SkinRole::LabelText, SkinRole::WindowBackground},
    {SkinRole::GroupText, SkinRole::WindowBackground},
    {SkinRole::LinkText, SkinRole::WindowBackground},
    {SkinRole::EditText, SkinRole::EditBackground},
    {SkinRole::ReadOnlyText, SkinRole::ReadOnlyBackground},
    {SkinRole::ButtonText, SkinRole::ButtonFace},
    {SkinRole::ButtonText, SkinRole::ButtonPressedFace},
    {SkinRole::GridText, SkinRole::GridBackground},
    {SkinRole::HeaderText, SkinRole::HeaderBackground},
};

// Loads and parses every built-in skin before each test. A fatal failure in SetUp makes GoogleTest
// skip the test body, so the tests can index both vectors up to kSkinCount without checking their
// sizes.
class BuiltInSkinsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int n = 1; n <= kSkinCount; ++n) {
            const Bytes file = ReadSkinFile(n);
            ASSERT_FALSE(file.empty()) << "skin " << n << " not found in " << HETIAN_SKINS_DIR;
            files.push_back(file);
            SkinLook look;
            ASSERT_EQ(Parse(file, look), SkinParseError::None)
                << "skin " << n << ": " << SkinParseErrorName(Parse(file, look));
            looks.push_back(look);
        }
    }
    // Both vectors run in parallel from 0 while skins are numbered from 1: index 0 holds skin 1,
    // hence the n + 1 in messages.
    std::vector<Bytes> files;
    std::vector<SkinLook> looks;
};

TEST_F(BuiltInSkinsTest, AreCanonicalFilesOfOurFormat) {
    for (int n = 0; n < kSkinCount; ++n) {
        // Taking six bytes is within bounds because SetUp has already parsed the file, and a file
        // shorter than the header does not parse.
        EXPECT_EQ(std::string(files[n].begin(), files[n].begin() + 6), "HTSKIN") << n + 1;
        // Stricter than parsing: a record the reader skips would be missing from the rewritten
        // bytes, so a generated skin must match the writer's output byte for byte.
        EXPECT_EQ(WriteSkin(looks[n]), files[n]) << "skin " << n + 1;
    }
}

TEST_F(BuiltInSkinsTest, AreDistinctInNameAndLook) {
    std::set<std::string> names, palettes;
    for (const SkinLook& look : looks) {
        std::string palette;
        // Three bytes per role in role order make the whole palette one string key. A difference
        // in a single channel is enough to count as distinct.
        for (const SkinColour& c : look.colours) palette += {char(c.r), char(c.g), char(c.b)};
        EXPECT_TRUE(names.insert(look.name).second) << look.name;
        EXPECT_TRUE(palettes.insert(palette).second) << look.name;
    }
}

TEST_F(BuiltInSkinsTest, KeepEveryTextReadable) {
    for (const SkinLook& look : looks) {
        for (const auto& [text, background] : kTextOnBackground) {
            // The bound is inclusive. The grey 119 on white, at about 4.48, would fail it. Button
            // text has to pass twice, on the normal and on the pressed face.
            EXPECT_GE(ContrastRatio(look.Colour(text), look.Colour(background)), 4.5)
                << look.name << ": role " << static_cast<int>(text) << " on role "
                << static_cast<int>(background);
        }
    }
}

TEST_F(BuiltInSkinsTest, IncludeLightAndDarkLooks) {
    int light = 0, dark = 0;
    for (const SkinLook& look : looks) {
        const double l = RelativeLuminance(look.Colour(SkinRole::WindowBackground));
        // Luminance runs from 0 for black to 1 for white; a background from 0.1 to 0.6 counts as
        // neither light nor dark.
        light += l > 0.6;
        dark += l < 0.1;
    }
    EXPECT_GE(light, 1);
    EXPECT_GE(dark, 1);
}

}  // namespace
}  // namespace hetian
