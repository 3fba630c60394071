// The four number conversions every part of the program shares, so that a
// typed amount such as 12.5, １２ or 100元 means the same everywhere. They are
// pure functions without failure paths: any bytes give a defined result.
#pragma once

#include <cstdint>

#include "core/Text.h"

namespace hetian {

// Leading integer of a text as a 32-bit signed value. Full-width forms are
// narrowed first (A3 XX -> XX-0x80, ideographic space A1 A1 -> blank), then
// leading white space is skipped, one sign is taken and digits accumulate
// modulo 2^32 up to the first other character. No digits gives 0.
int32_t TextToInt(TextView text);

// The same reading with a 64-bit accumulator (modulo 2^64): used where the
// program reads back the exact 64-bit values it wrote itself.
int64_t TextToInt64(TextView text);

// Decimal text as "%d" / "%lld": a leading "-" for negatives, nothing else.
Text IntToText(int32_t value);
Text IntToText(int64_t value);

// "%.13g" with a three-digit exponent (1e+014) whatever the C library prints,
// and 0 for negative zero.
Text RealToText(double value);

// Truncation toward zero to 64 bits, of which the low 32 bits are kept as a
// two's complement value. NaN and values beyond the 64-bit range give 0 (the
// low half of the integer-indefinite value the processor produces).
int32_t RealToInt(double value);

// Full-width narrowing on its own (the first step of TextToInt).
Text NarrowFullWidth(TextView text);

}  // namespace hetian
