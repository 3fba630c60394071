// MakeStorableCellText: the mapping table, and the property it exists for:
// whatever is typed, the stored cell followed by the row's "|" is exactly one
// field of the row line, and the line holds no line break.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/StorableText.h"
#include "store/datafile/RowLine.h"

namespace hetian {
namespace {

struct StorableCase {
    const char* what;
    std::string typed;  // GBK bytes
    std::string stored;
};
void PrintTo(const StorableCase& c, std::ostream* os) {
    *os << c.what;
}

class StorableTextTest : public ::testing::TestWithParam<StorableCase> {};

TEST_P(StorableTextTest, Maps) {
    const StorableCase& c = GetParam();
    EXPECT_EQ(MakeStorableCellText(c.typed), c.stored);
}

const std::string kBar = "\xA3\xFC";  // ｜

INSTANTIATE_TEST_SUITE_P(
    Table, StorableTextTest,
    ::testing::Values(
        StorableCase{"empty", "", ""}, StorableCase{"plain ASCII", "12.5 abc", "12.5 abc"},
        StorableCase{"Chinese", "\xCD\xF8\xD5\xBE", "\xCD\xF8\xD5\xBE"},  // 网站
        StorableCase{"bar", "|", kBar},
        StorableCase{"bars around text", "|a||b|", kBar + "a" + kBar + kBar + "b" + kBar},
        StorableCase{"full-width bar kept", kBar, kBar},
        // 東 is 0x96 0x7C: its second byte is no separator.
        StorableCase{"character with 0x7C second byte", "\x96\x7C", "\x96\x7C"},
        StorableCase{"0x7C second byte then a bar", "\x96\x7C|", "\x96\x7C" + kBar},
        StorableCase{"second bytes like [, ] and backslash", "\x81\x5B\x81\x5D\x81\x5C",
                     "\x81\x5B\x81\x5D\x81\x5C"},
        StorableCase{"CR LF", "a\r\nb", "a b"}, StorableCase{"lone CR", "a\rb", "a b"},
        StorableCase{"lone LF", "a\nb", "a b"},
        StorableCase{"LF CR is two breaks", "a\n\rb", "a  b"},
        StorableCase{"CR CR LF", "\r\r\n", "  "}, StorableCase{"break at the end", "a\r\n", "a "},
        StorableCase{"ideographic space kept", "\xA1\xA1", "\xA1\xA1"},
        // A first byte at the end would take the row's "|" as its second.
        StorableCase{"lone first byte at the end", "ab\x81", "ab"},
        StorableCase{"character then lone first byte", "\xB0\xA1\xB0", "\xB0\xA1"},
        // CR and LF are never second bytes: the break still becomes a blank.
        StorableCase{"first byte before CR LF", "\xB0\r\nx", "\xB0 x"},
        StorableCase{"first byte before LF", "\xB0\nx", "\xB0 x"},
        StorableCase{"text ends at NUL", std::string("a|\0|b", 5), "a" + kBar},
        StorableCase{"first byte before NUL", std::string("x\xB0\0y", 4), "x"},
        // 0x80 is a whole character of code page 936 (the euro sign).
        StorableCase{"euro sign at the end kept", "12\x80", "12\x80"},
        StorableCase{"euro sign before a bar", "\x80|", "\x80" + kBar},
        StorableCase{"euro sign before a break", "\x80\r\nx", "\x80 x"},
        StorableCase{"mixed", "\xCD\xF8|\x96\x7C\r\n12|\n",
                     "\xCD\xF8" + kBar + "\x96\x7C 12" + kBar + " "}));

// The row line's own scan, as the loader splits a stored line.
std::vector<std::string> SplitFields(const std::string& line) {
    const std::vector<Text> fields = ParseRowLine(line);
    return {fields.begin(), fields.end()};
}

TEST(StorableTextProperty, AnyTypedTextStaysOneFieldOnOneLine) {
    // Bytes that matter to the row line, and some that do not.
    const std::string alphabet = std::string("|\r\na \x7C\x96\xB0\xA3\xFC\x80\xFF\x81\x40\0", 15);
    std::mt19937 random(20240607);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    for (int n = 0; n < 5000; ++n) {
        std::string typed;
        for (int i = length(random); i > 0; --i) typed.push_back(alphabet[pick(random)]);
        const Text stored = MakeStorableCellText(typed);

        const std::string line = stored + "|next|";
        const std::vector<std::string> fields = SplitFields(line);
        ASSERT_EQ(fields.size(), 2u) << ::testing::PrintToString(typed);
        EXPECT_EQ(fields[0], stored) << ::testing::PrintToString(typed);
        EXPECT_EQ(stored.find_first_of(std::string("\r\n\0", 3)), Text::npos)
            << ::testing::PrintToString(typed);
        // Storing a stored text again changes nothing.
        EXPECT_EQ(MakeStorableCellText(stored), stored) << ::testing::PrintToString(typed);
    }
}

}  // namespace
}  // namespace hetian
