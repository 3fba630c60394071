// The four shared number conversions, checked against the rules that every
// part of the program relies on (a typed amount means the same everywhere).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "core/Conversions.h"
#include "core/GbkText.h"

namespace hetian {
namespace {

// Feeds fixed inputs to the number conversions and compares the results with literal expectations,
// then takes one Chinese text from GBK to wide and UTF-8 and back. The larger tables pair a case
// struct with a PrintTo overload, a fixture class that only carries the parameter type, and one
// TEST_P body that runs once per row. No state is shared, so rows can be added or reordered
// freely. Out-of-range integers are expected to wrap to their low bits, not to stop at the limit.
struct IntCase {
    const char* what;
    std::string text;  // GBK bytes
    int32_t expected;
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of IntCase. It prints the label because the text itself may hold GBK bytes or a NUL.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.what;
}

class TextToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(TextToIntTest, ReadsLeadingInteger) {
    const IntCase& c = GetParam();
    EXPECT_EQ(TextToInt(c.text), c.expected) << c.what;
}

// Wrapping keeps the low 32 bits: 10^10 is 2 * 4294967296 + 1410065408, and a thousand nines are
// 10^1000 - 1, a multiple of 2^32 less one, hence -1. A full-width pair is A3 plus the ASCII code
// raised by 80 hex, so A3 B1 reads as "1", but only for second bytes from A1 to FE. Some literals
// are split in two because a hex escape would otherwise swallow the digit after it.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToIntTest,
    ::testing::Values(IntCase{"fraction ignored", "12.5", 12},
                      IntCase{"full-width digits", "\xA3\xB1\xA3\xB2", 12},
                      IntCase{"unit after the number", "100\xD4\xAA", 100},  // 100元
                      IntCase{"letters", "abc", 0}, IntCase{"empty", "", 0},
                      IntCase{"largest int", "2147483647", 2147483647},
                      IntCase{"2^31 wraps", "2147483648", std::numeric_limits<int32_t>::min()},
                      IntCase{"-2^31", "-2147483648", std::numeric_limits<int32_t>::min()},
                      IntCase{"2^32 wraps to 0", "4294967296", 0},
                      IntCase{"2^32 + 1", "4294967297", 1},
                      IntCase{"10^10 modulo 2^32", "10000000000", 1410065408},
                      IntCase{"10^13 modulo 2^32", "10000000000000", 1316134912},
                      IntCase{"huge digit run", std::string(1000, '9'), -1},
                      IntCase{"leading white space", " \t\n\v\f\r42", 42},
                      IntCase{"explicit plus", "+7", 7}, IntCase{"minus", "-13x", -13},
                      IntCase{"sign alone", "-", 0}, IntCase{"two signs", "+-3", 0},
                      IntCase{"blank after sign", "- 3", 0},
                      IntCase{"full-width minus", "\xA3\xAD\xA3\xB5", -5},
                      IntCase{"full-width plus", "\xA3\xAB\xA3\xB9", 9},
                      IntCase{"ideographic space skipped",
                              "\xA1\xA1"
                              "12",
                              12},
                      IntCase{"ideographic space ends digits",
                              "1\xA1\xA1"
                              "2",
                              1},
                      IntCase{"other two-byte character stops",
                              "\xD4\xAA"
                              "5",
                              0},
                      IntCase{"lone lead byte at the end", "12\xA3", 12},
                      IntCase{"lone lead byte alone", "\xA3", 0},
                      IntCase{"A3 pair below A1 stays",
                              "\xA3\xA0"
                              "1",
                              0},
                      IntCase{"A3 pair at FF stays",
                              "\xA3\xFF"
                              "1",
                              0},
                      IntCase{"full-width then ASCII digits",
                              "\xA3\xB1"
                              "0",
                              10},
                      IntCase{"embedded NUL ends the text",
                              std::string("4\0"
                                          "5",
                                          3),
                              4}));

TEST(TextToInt64Test, ReadsPastThirtyTwoBits) {
    EXPECT_EQ(TextToInt64("10000000000"), 10000000000LL);
    EXPECT_EQ(TextToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    // This is 2^63, one above the largest int64_t, so it wraps to the minimum just as 2^31 does in
    // the 32-bit table.
    EXPECT_EQ(TextToInt64("9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TextToInt64("\xA3\xAD\xA3\xB1\xA3\xB2"), -12);
}

TEST(IntToTextTest, PlainDecimal) {
    // The braces fix the argument's type, so it is clear whether the 32-bit or the 64-bit
    // conversion is meant.
    EXPECT_EQ(IntToText(int32_t{0}), "0");
    EXPECT_EQ(IntToText(int32_t{-1}), "-1");
    EXPECT_EQ(IntToText(std::numeric_limits<int32_t>::max()), "2147483647");
    // The magnitude 2147483648 does not fit int32_t, so a conversion that simply negated the value
    // first would overflow here; the 64-bit minimum below has the same edge.
    EXPECT_EQ(IntToText(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(IntToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToText(int64_t{10000000000}), "10000000000");
}

struct RealCase {
    double value;
    const char* expected;
};
// The sign is written as a word and then removed by fabs, so -3.0 is shown as "minus 3 gives -3".
void PrintTo(const RealCase& c, std::ostream* os) {
    // The value itself, so 0.0 and -0.0 get names of their own.
    *os << (std::signbit(c.value) ? "minus " : "") << std::fabs(c.value) << " gives " << c.expected;
}

class RealToTextTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealToTextTest, GeneralFormatThirteenDigits) {
    EXPECT_EQ(RealToText(GetParam().value), GetParam().expected) << GetParam().value;
}

// The rows sit on both sides of the switch to exponent form. 9999999999999 uses all thirteen
// digits and stays plain, while 1e13 needs a fourteenth; 0.0001 stays plain and 1e-5 does not.
// Exponents have at least three digits, and 123456789012345 loses its last two digits to become
// 1.234567890123e+014.
INSTANTIATE_TEST_SUITE_P(
    Table, RealToTextTest,
    ::testing::Values(RealCase{0.0, "0"}, RealCase{-0.0, "0"}, RealCase{25.0, "25"},
                      RealCase{-3.0, "-3"}, RealCase{12.5, "12.5"}, RealCase{1e10, "10000000000"},
                      RealCase{9999999999999.0, "9999999999999"}, RealCase{1e13, "1e+013"},
                      RealCase{1e14, "1e+014"}, RealCase{-1e14, "-1e+014"},
                      RealCase{1.5e100, "1.5e+100"},
                      RealCase{123456789012345.0, "1.234567890123e+014"},
                      RealCase{0.0001, "0.0001"}, RealCase{1e-5, "1e-005"},
                      RealCase{1.0 / 3.0, "0.3333333333333"}, RealCase{2.5e-300, "2.5e-300"},
                      RealCase{std::numeric_limits<double>::infinity(), "inf"},
                      RealCase{-std::numeric_limits<double>::infinity(), "-inf"}));

TEST(RealToTextTest, NotANumberGivesText) {
    // Only the presence of "nan" is required, so a sign or a suffix around it would not fail the
    // test.
    EXPECT_EQ(RealToText(std::nan("")).find("nan") != Text::npos, true);
}

struct ToIntCase {
    double value;
    int32_t expected;
};
// A stream shows six significant digits by default, so 2147483647.0 and 2147483648.0 both appear
// as 2.14748e+09; the expected value after the arrow tells them apart.
void PrintTo(const ToIntCase& c, std::ostream* os) {
    *os << c.value << " -> " << c.expected;
}

class RealToIntTest : public ::testing::TestWithParam<ToIntCase> {};

TEST_P(RealToIntTest, TruncatesToLowThirtyTwoBits) {
    EXPECT_EQ(RealToInt(GetParam().value), GetParam().expected) << GetParam().value;
}

// The fraction is dropped towards zero and the low 32 bits are kept: 4294967301 is 2^32 + 5 and
// gives 5, and -2147483649 lies one below the minimum and comes round to 2147483647. A double as
// large as 1e300 is a multiple of 2^32, so its low bits are 0; NaN is fixed at 0 too.
INSTANTIATE_TEST_SUITE_P(
    Table, RealToIntTest,
    ::testing::Values(ToIntCase{0.0, 0}, ToIntCase{-0.0, 0}, ToIntCase{3.9, 3}, ToIntCase{-3.9, -3},
                      ToIntCase{2147483647.0, 2147483647},
                      ToIntCase{2147483648.0, std::numeric_limits<int32_t>::min()},
                      ToIntCase{-2147483648.0, std::numeric_limits<int32_t>::min()},
                      ToIntCase{-2147483649.0, 2147483647}, ToIntCase{4294967301.0, 5},
                      ToIntCase{1e10, 1410065408}, ToIntCase{533.0, 533},
                      ToIntCase{std::nan(""), 0}, ToIntCase{1e300, 0}, ToIntCase{-1e300, 0}));

TEST(GbkTextTest, RoundTripsChineseThroughWideAndUtf8) {
    const Text gbk = "\xBA\xCC\xCC\xEF\xD5\xCB\xB1\xBE";  // 禾田账本
    // Comparing with literal UTF-8 bytes, three per character, catches an error that the two
    // directions of the round trip below would cancel out.
    EXPECT_EQ(GbkToUtf8(gbk), "\xE7\xA6\xBE\xE7\x94\xB0\xE8\xB4\xA6\xE6\x9C\xAC");
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(gbk)), gbk);
    EXPECT_EQ(WideToGbk(GbkToWide(gbk)), gbk);
    // Eight GBK bytes must become four wide characters, one for each two-byte pair.
    EXPECT_EQ(GbkToWide(gbk).size(), 4u);
    EXPECT_EQ(GbkToWide(""), L"");
}

}  // namespace
}  // namespace hetian
