// Fuzzes ParseSkin, the skin engine's reader of skin files, on arbitrary
// bytes. The input is parsed twice: as it is, and with the header's size and
// CRC-32 fields set to match the input, so that the record parser behind the
// checksum is reached too. Each parse must either
//  - fail and leave the look it was given untouched, or
//  - succeed with a look whose canonical file (WriteSkin) parses back to the
//    very same look and is written again byte for byte the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "SkinFormat.h"

namespace {

using hetian::SkinLook;
using hetian::SkinParseError;

bool SameLook(const SkinLook& a, const SkinLook& b) {
    return a.name == b.name && a.colours == b.colours && a.fontFace == b.fontFace;
}

// A look no parse can produce (a name with a NUL), to see that a failed parse
// does not touch its output.
SkinLook Sentinel() {
    SkinLook look;
    look.name = std::string("untouched\0", 10);
    look.colours[0] = hetian::SkinColour{1, 2, 3};
    look.fontFace = u"sentinel";
    return look;
}

void CheckParse(const uint8_t* data, size_t size) {
    SkinLook look = Sentinel();
    const SkinParseError error = hetian::ParseSkin(data, size, look);
    if (error != SkinParseError::None) {
        FUZZ_CHECK(SameLook(look, Sentinel()), "a failed parse leaves the look unchanged");
        FUZZ_CHECK(std::strcmp(hetian::SkinParseErrorName(error), "?") != 0,
                   "every error has a name");
        return;
    }
    const std::vector<uint8_t> file = hetian::WriteSkin(look);
    SkinLook again;
    FUZZ_CHECK(hetian::ParseSkin(file.data(), file.size(), again) == SkinParseError::None,
               "the canonical file of a parsed look parses");
    FUZZ_CHECK(SameLook(again, look), "the canonical file gives the same look back");
    FUZZ_CHECK(hetian::WriteSkin(again) == file, "the canonical file is written the same again");
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckParse(data, size);
    if (size >= hetian::kSkinHeaderSize) {
        std::vector<uint8_t> fixed(data, data + size);
        Put32(fixed, 8, static_cast<uint32_t>(size));
        Put32(fixed, 12,
              hetian::SkinCrc32(fixed.data() + hetian::kSkinHeaderSize,
                                size - hetian::kSkinHeaderSize));
        CheckParse(fixed.data(), fixed.size());
    }
    return 0;
}
