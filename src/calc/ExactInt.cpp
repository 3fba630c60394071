// ExactInt: sums, negation, products of two 64-bit values and the decimal
// text, on two 64-bit halves.
#include "calc/ExactInt.h"

#include <algorithm>

namespace hetian {

namespace {

// The magnitude of a 64-bit value (INT64_MIN included) as unsigned.
uint64_t Magnitude(int64_t value) {
    return value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
}

}  // namespace

ExactInt ExactInt::operator+(const ExactInt& o) const {
    const uint64_t low = low_ + o.low_;
    const uint64_t carry = low < low_ ? 1 : 0;
    return ExactInt(low, high_ + o.high_ + carry);
}

ExactInt ExactInt::Negated() const {
    const uint64_t low = ~low_ + 1;
    return ExactInt(low, ~high_ + (low == 0 ? 1 : 0));
}

ExactInt ExactInt::Product(int64_t a, int64_t b) {
    // 64 x 64 -> 128 bits from 32-bit halves, on the magnitudes.
    const uint64_t x = Magnitude(a);
    const uint64_t y = Magnitude(b);
    const uint64_t x0 = x & 0xFFFFFFFFu, x1 = x >> 32;
    const uint64_t y0 = y & 0xFFFFFFFFu, y1 = y >> 32;
    const uint64_t p00 = x0 * y0;
    const uint64_t p01 = x0 * y1;
    const uint64_t p10 = x1 * y0;
    const uint64_t p11 = x1 * y1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    const uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    const uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    const ExactInt magnitude(low, high);
    return (a < 0) != (b < 0) ? magnitude.Negated() : magnitude;
}

Text ExactInt::ToText() const {
    const bool negative = IsNegative();
    const ExactInt magnitude = negative ? Negated() : *this;
    // Four 32-bit limbs, most significant first, divided by 10 until zero.
    uint32_t limbs[4] = {
        static_cast<uint32_t>(magnitude.high_ >> 32), static_cast<uint32_t>(magnitude.high_),
        static_cast<uint32_t>(magnitude.low_ >> 32), static_cast<uint32_t>(magnitude.low_)};
    Text digits;
    for (;;) {
        uint64_t remainder = 0;
        bool zero = true;
        for (uint32_t& limb : limbs) {
            const uint64_t current = (remainder << 32) | limb;
            limb = static_cast<uint32_t>(current / 10);
            remainder = current % 10;
            zero = zero && limb == 0;
        }
        digits.push_back(static_cast<char>('0' + remainder));
        if (zero)
            break;
    }
    if (negative)
        digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace hetian
