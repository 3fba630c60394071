// CopyGbkToWide, the copy of a cell's text into a buffer that another
// window's message hands in: for every buffer size, nothing is written past
// the buffer, the text is cut between characters, and it always ends with a
// zero when there is room for one. Runs natively and under Wine (where the
// copy goes through MultiByteToWideChar).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/GbkText.h"

namespace hetian {
namespace {

constexpr wchar_t kUntouched = 0xBEEF;  // what the caller's buffer held
constexpr size_t kGuard = 16;           // characters checked after the buffer

struct CopyCase {
    const char* what;
    std::string gbk;
    int capacity;
    std::wstring expected;  // what the buffer holds before its zero
};
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.what;
}

class GbkCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(GbkCopyTest, WritesWithinTheBufferAndEndsWithAZero) {
    const CopyCase& c = GetParam();
    const size_t size = static_cast<size_t>(c.capacity > 0 ? c.capacity : 0);
    std::vector<wchar_t> memory(size + kGuard, kUntouched);
    const size_t written = CopyGbkToWide(c.gbk, memory.data(), c.capacity);
    EXPECT_EQ(written, c.expected.size());
    if (size > 0) {
        EXPECT_EQ(std::wstring(memory.data(), written), c.expected);
        EXPECT_EQ(memory[written], L'\0');
        for (size_t i = written + 1; i < size; ++i) EXPECT_EQ(memory[i], kUntouched) << i;
    }
    for (size_t i = size; i < memory.size(); ++i)
        EXPECT_EQ(memory[i], kUntouched) << "written past the buffer at " << i;
}

const std::string kName = "\xBA\xCC\xCC\xEF\xD5\xCB\xB1\xBE";  // 禾田账本
const std::wstring kWide = L"\u79BE\u7530\u8D26\u672C";

INSTANTIATE_TEST_SUITE_P(
    EveryCapacity, GbkCopyTest,
    ::testing::Values(CopyCase{"capacity 0", "abc", 0, L""},
                      CopyCase{"negative capacity", "abc", -5, L""},
                      CopyCase{"capacity 1: only the zero", "abc", 1, L""},
                      CopyCase{"capacity 2", "abc", 2, L"a"},
                      CopyCase{"one short", "abc", 3, L"ab"}, CopyCase{"exact", "abc", 4, L"abc"},
                      CopyCase{"large", "abc", 260, L"abc"}, CopyCase{"empty text", "", 8, L""},
                      CopyCase{"empty text, capacity 1", "", 1, L""},
                      CopyCase{"GBK, capacity 1", kName, 1, L""},
                      CopyCase{"GBK, capacity 2", kName, 2, kWide.substr(0, 1)},
                      CopyCase{"GBK, one short", kName, 4, kWide.substr(0, 3)},
                      CopyCase{"GBK, exact", kName, 5, kWide},
                      CopyCase{"GBK and ASCII", "x" + kName + "y", 4, L"x" + kWide.substr(0, 2)},
                      CopyCase{"long cell into a small buffer", std::string(100000, '7'), 260,
                               std::wstring(259, L'7')}));

TEST(GbkCopyNullTest, ANullBufferIsLeftAlone) {
    EXPECT_EQ(CopyGbkToWide("abc", nullptr, 10), 0u);
}

}  // namespace
}  // namespace hetian
