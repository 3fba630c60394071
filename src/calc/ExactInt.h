// ExactInt: a signed 128-bit integer for the recalculation's sums and
// products, built from two 64-bit halves (two's complement), so that it is
// the same on every compiler: i686 has no __int128. A row's amounts are
// 32-bit, their products 62 bits, a row's net profit up to 64 bits, and a
// sum of up to 2^31 rows stays far inside 128 bits, so nothing here wraps.
#pragma once

#include <cstdint>

#include "core/Text.h"

namespace hetian {

class ExactInt {
  public:
    constexpr ExactInt() = default;
    constexpr ExactInt(int64_t value)  // NOLINT: an int64 is an exact value
        : low_(static_cast<uint64_t>(value)), high_(value < 0 ? ~uint64_t{0} : 0) {}

    // The exact product of two 64-bit values.
    static ExactInt Product(int64_t a, int64_t b);

    ExactInt operator+(const ExactInt& o) const;
    ExactInt operator-(const ExactInt& o) const { return *this + o.Negated(); }
    bool operator==(const ExactInt& o) const { return low_ == o.low_ && high_ == o.high_; }
    bool IsNegative() const { return (high_ >> 63) != 0; }

    // Decimal text: a leading "-" for negatives, nothing else (as "%lld"
    // prints every value that fits 64 bits).
    Text ToText() const;

  private:
    constexpr ExactInt(uint64_t low, uint64_t high) : low_(low), high_(high) {}
    ExactInt Negated() const;

    uint64_t low_ = 0;
    uint64_t high_ = 0;
};

}  // namespace hetian
