// The shared number conversions; see Conversions.h for the rules.
#include "core/Conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hetian {

namespace {

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the leading integer of an already narrowed text, accumulating in the
// unsigned type U so that overflow wraps instead of being undefined.
template <typename U>
U ParseLeadingInteger(TextView s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    U value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = static_cast<U>(value * 10u + static_cast<U>(s[i] - '0'));
    }
    return negative ? static_cast<U>(U{0} - value) : value;
}

}  // namespace

Text NarrowFullWidth(TextView text) {
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (!IsGbkLeadByte(b)) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        if (i + 1 >= text.size()) {  // a lone lead byte at the end stays as it is
            out.push_back(static_cast<char>(b));
            break;
        }
        unsigned char t = static_cast<unsigned char>(text[i + 1]);
        if (b == 0xA3 && t >= 0xA1 && t <= 0xFE) {
            out.push_back(static_cast<char>(t - 0x80));
        } else if (b == 0xA1 && t == 0xA1) {
            out.push_back(' ');
        } else {
            out.push_back(static_cast<char>(b));
            out.push_back(static_cast<char>(t));
        }
        ++i;
    }
    return out;
}

int32_t TextToInt(TextView text) {
    return static_cast<int32_t>(ParseLeadingInteger<uint32_t>(NarrowFullWidth(text)));
}

int64_t TextToInt64(TextView text) {
    return static_cast<int64_t>(ParseLeadingInteger<uint64_t>(NarrowFullWidth(text)));
}

Text IntToText(int32_t value) {
    return std::to_string(value);
}
Text IntToText(int64_t value) {
    return std::to_string(value);
}

Text RealToText(double value) {
    if (value == 0.0)
        return "0";  // also -0.0
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.13g", value);
    // Widen the exponent to at least three digits: C libraries differ here.
    char* e = std::strchr(buf, 'e');
    if (e == nullptr)
        return buf;
    Text mantissa(buf, e);
    char sign = e[1];
    Text digits(e + 2);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return mantissa + "e" + sign + digits;
}

int32_t RealToInt(double value) {
    // 2^63 as a double; every double in (-2^63, 2^63) truncates to a valid int64.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value > -kLimit && value < kLimit))
        return 0;
    int64_t whole = static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

}  // namespace hetian
