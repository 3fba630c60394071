// Which input texts are marked as counting differently, and as what.
#include <gtest/gtest.h>

#include <optional>

#include "calc/CountsAs.h"

namespace hetian {
namespace {

// Checks which cell texts are reported as counting for something other than they show, and which
// grid columns take part. An unmarked text gives nullopt, which differs from a marked text that
// counts as 0, such as "abc".
TEST(CountsDifferently, MarksTextsThatDoNotShowTheirValuePlainly) {
    struct Case {
        const char* text;
        std::optional<int32_t> counted;  // nothing: not marked
    };
    // Leading blanks, leading zeros and a sign leave a text unmarked, but a trailing blank marks
    // it: "  7" gives nothing and "7 " gives 7.
    const Case cases[] = {
        {"", std::nullopt},
        {"12", std::nullopt},
        {"0", std::nullopt},
        {"-7", std::nullopt},
        {"+7", std::nullopt},
        {"  7", std::nullopt},
        {"007", std::nullopt},
        {"-0", std::nullopt},
        {"12.5", 12},
        {"50\xD4\xAA", 50},        // 50元
        {"\xA3\xB1\xA3\xB2", 12},  // １２
        {"abc", 0},
        {"7 ", 7},
        {"4294967297", 1},  // wraps at 32 bits
        {"1,000", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CountsDifferently(c.text), c.counted) << c.text;
}

TEST(CountsDifferently, OnlyTheColumnsTheRecalculationReadsAreCounted) {
    // Going through columns 0 to 19 makes a wrongly added column fail as well as a missing one.
    for (int column = 0; column < 20; ++column)
        EXPECT_EQ(IsCountedColumn(column), column == 6 || column == 7 || column == 8 ||
                                               column == 10 || column == 11 || column == 14)
            << column;
}

}  // namespace
}  // namespace hetian
