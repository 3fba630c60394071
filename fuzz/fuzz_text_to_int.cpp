// Fuzzes TextToInt on arbitrary bytes against a reference model written here
// from the rules alone, without the narrowing pass or the unsigned
// accumulator of the real code:
//  - characters are decoded one at a time: a byte of 0x80 or more starts a
//    two-byte character with the next byte (a lead byte at the very end
//    stands alone); A3 A1..A3 FE reads as the ASCII byte 0x21..0x7E and the
//    ideographic space A1 A1 as a blank; any other two-byte character is a
//    non-digit;
//  - leading blanks, tabs, LF, VT, FF and CR are skipped, one "+" or "-" is
//    taken, then decimal digits accumulate as value * 10 + digit modulo 2^32
//    up to the first other character; the sign is applied last.
// Also checked: TextToInt64 agrees in its low 32 bits, and IntToText of the
// result reads back as the same number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/Conversions.h"

namespace {

// One decoded character: an ASCII byte, or kOther for a two-byte character
// that narrows to nothing ASCII.
constexpr int kOther = -1;

struct Decoder {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool Done() const { return at >= size; }
    int Next() {
        const uint8_t b = data[at++];
        if (b < 0x80)
            return b;
        if (at == size)
            return kOther;  // a lone lead byte at the end is no digit, sign or blank
        const uint8_t t = data[at++];
        if (b == 0xA3 && t >= 0xA1 && t <= 0xFE)
            return t - 0x80;
        if (b == 0xA1 && t == 0xA1)
            return ' ';
        return kOther;
    }
};

bool IsWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int32_t ReferenceTextToInt(const uint8_t* data, size_t size) {
    constexpr uint64_t kModulus = uint64_t{1} << 32;
    enum { Leading, Digits } state = Leading;
    bool negative = false;
    uint64_t value = 0;  // always below 2^32
    Decoder decoder{data, size};
    while (!decoder.Done()) {
        const int c = decoder.Next();
        if (state == Leading && IsWhiteSpace(c))
            continue;
        if (state == Leading && (c == '+' || c == '-')) {
            negative = c == '-';
            state = Digits;
            continue;
        }
        state = Digits;
        if (c < '0' || c > '9')
            break;
        value = (value * 10 + static_cast<uint64_t>(c - '0')) % kModulus;
    }
    if (negative)
        value = (kModulus - value) % kModulus;
    // Read the low 32 bits as two's complement.
    const int64_t signedValue = value >= kModulus / 2
                                    ? static_cast<int64_t>(value) - (int64_t{1} << 32)
                                    : static_cast<int64_t>(value);
    return static_cast<int32_t>(signedValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const hetian::TextView text(reinterpret_cast<const char*>(data), size);
    const int32_t got = hetian::TextToInt(text);
    FUZZ_CHECK(got == ReferenceTextToInt(data, size), "TextToInt agrees with the reference");

    const int64_t wide = hetian::TextToInt64(text);
    FUZZ_CHECK(static_cast<uint32_t>(static_cast<uint64_t>(wide)) == static_cast<uint32_t>(got),
               "TextToInt64 has the same low 32 bits");

    FUZZ_CHECK(hetian::TextToInt(hetian::IntToText(got)) == got,
               "IntToText of the result reads back as the same number");
    return 0;
}
