// Data files made to hurt the start-up: thousands of sections, row keys
// chosen to collide in the name table, totals of hundreds of kilobytes. Each
// one used to kill or freeze the program; here each starts, shows what it
// should, and after a close the bytes the program does not own are as they
// were. (How fast is shown by bench/, not here.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "LedgerFixture.h"
#include "core/Texts.h"
#include "ledger/SummaryBoxes.h"
#include "store/datafile/ProfileText.h"

namespace hetian::testing {
namespace {

class HostileFileTest : public LedgerFixture {};

const std::string kRow = "2026-01-02|a|www.example.com" + Bars(17);
const std::string kLedger =
    kHeader + Line(kCountKey, "2") + Line("1", kRow) + Line("2", kRow) + Line(kProfitKey, "5");

std::string ManySections(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "[s" + std::to_string(i) + "]\r\nk=v\r\n";
    return bytes;
}

// Every section used to reserve room for all the lines left in the file:
// 7,000 sections asked for some 50 million entries and the start ended in
// std::bad_alloc.
TEST_F(HostileFileTest, ThousandsOfSectionsBeforeTheLedgerLoadIt) {
    for (int sections : {7000, 70000}) {
        SCOPED_TRACE(sections);
        const std::string before = ManySections(sections);
        Store(before + kLedger);
        Start();
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(Cell(1, 3), "www.example.com");
        EXPECT_EQ(netProfit_.GetText(), "5");
        App().SaveOnClose();
        const std::string saved = Stored();
        EXPECT_EQ(saved.substr(0, before.size()), before);
        app_.reset();
    }
}

// How many of a table's 2^18 slots the names' hashes fall on.
size_t SlotsHit(const std::vector<std::string>& names) {
    std::unordered_set<uint32_t> slots;
    for (const std::string& name : names)
        slots.insert(static_cast<uint32_t>(profile::NameHash{}(name)) & ((1u << 18) - 1));
    return slots.size();
}

// Decimal names of up to nine digits used to hash to their value, so keys
// k*2^18+j (j < 27, k < 3,815: nine digits) all fell on the 27 slots j and
// every lookup walked a run of 100,000 of them. Keyed with a random key,
// crafted keys spread like keys 1..N: 100,000 names over 2^18 slots hit
// about 83,000 of them when spread at random.
TEST(NameHashTest, CraftedRowKeysSpreadLikeKeysInOrder) {
    std::vector<std::string> crafted;
    std::vector<std::string> inOrder;
    for (uint64_t n = 0; n < 100000; ++n) {
        crafted.push_back(std::to_string((n / 27 + 1) * (uint64_t{1} << 18) + n % 27));
        inOrder.push_back(std::to_string(n + 1));
    }
    EXPECT_GT(SlotsHit(crafted), 80000u);
    EXPECT_GT(SlotsHit(inOrder), 80000u);
}

// The key is drawn per process: a program started again hashes the same name
// differently, so a file made against one run does not fit the next. The
// check runs in a new process of this test program (a death test in its
// "threadsafe" style starts the program afresh), which compares its hash of a
// name with this process's.
TEST(NameHashDeathTest, EveryProcessHashesWithAKeyOfItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The new process runs this test again up to the death test: only the
    // first process (the one without the variable) puts its hash there.
    if (std::getenv("HETIAN_PARENT_HASH") == nullptr) {
        const std::string mine = std::to_string(profile::NameHash{}("12345"));
#ifdef _WIN32
        _putenv_s("HETIAN_PARENT_HASH", mine.c_str());
#else
        setenv("HETIAN_PARENT_HASH", mine.c_str(), 0);
#endif
    }
    EXPECT_EXIT(
        {
            const char* parent = std::getenv("HETIAN_PARENT_HASH");
            const bool differs =
                parent != nullptr && std::to_string(profile::NameHash{}("12345")) != parent;
            std::exit(differs ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(NameHashTest, NamesThatCompareEqualHashAlike) {
    const profile::NameHash hash;
    EXPECT_EQ(hash("Key"), hash("kEY"));
    EXPECT_EQ(hash("\xCA\xFD\xBE\xDD"), hash("\xCA\xFD\xBE\xDD"));  // 数据
    EXPECT_NE(hash("1"), hash("2"));
}

// A box lays out its text in time that grows with the square of its length:
// a stored 利润 of 256 KB held the start-up for minutes.
TEST_F(HostileFileTest, ALongTotalIsShownCutAndStoredAsItWas) {
    const std::string digits(256 * 1024, '9');
    const std::string zhong = "\xD6\xD0";  // 中
    std::string chinese;
    for (int i = 0; i < 400; ++i) chinese += zhong;
    Store(kHeader + Line(kCountKey, "0") + Line(kIncomeKey, digits) + Line(kExpenseKey, chinese) +
          Line(kProfitKey, std::string(kSummaryDisplayChars, '7')));
    const std::string stored = Stored();
    Start();
    EXPECT_EQ(income_.GetText(), digits.substr(0, kSummaryDisplayChars - 1) + texts::kEllipsis);
    // Cut between characters, never inside one.
    EXPECT_EQ(expense_.GetText(),
              chinese.substr(0, 2 * (kSummaryDisplayChars - 1)) + texts::kEllipsis);
    EXPECT_EQ(netProfit_.GetText(), std::string(kSummaryDisplayChars, '7'));
    EXPECT_EQ(total_.GetText(), std::string(kSummaryDisplayChars, '7'));
    App().SaveOnClose();
    EXPECT_EQ(Stored(), stored);
}

TEST(SummaryDisplayTextTest, CutsLongTextsBetweenCharacters) {
    const std::string full(kSummaryDisplayChars, 'x');
    const std::string cut = std::string(kSummaryDisplayChars - 1, 'x') + texts::kEllipsis;
    EXPECT_EQ(SummaryDisplayText(""), "");
    EXPECT_EQ(SummaryDisplayText("123"), "123");
    EXPECT_EQ(SummaryDisplayText(full), full);
    EXPECT_EQ(SummaryDisplayText(full + "x"), cut);
    // A lone lead byte at the end counts as one character.
    EXPECT_EQ(SummaryDisplayText(std::string(kSummaryDisplayChars - 1, 'x') + "\xD6"),
              std::string(kSummaryDisplayChars - 1, 'x') + "\xD6");
    // GBK characters count once each.
    std::string wide;
    for (size_t i = 0; i < kSummaryDisplayChars; ++i) wide += "\xD6\xD0";
    EXPECT_EQ(SummaryDisplayText(wide), wide);
    EXPECT_EQ(SummaryDisplayText(wide + "1"),
              wide.substr(0, 2 * (kSummaryDisplayChars - 1)) + texts::kEllipsis);
}

}  // namespace
}  // namespace hetian::testing
