// The recalculation: the five derived columns of every row, the three totals
// in the summary boxes and in the data file. Amounts are whole numbers read
// the way the user typed them; results are exact.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "calc/ExactInt.h"
#include "calc/Recalculation.h"
#include "core/Conversions.h"

namespace hetian::testing {
namespace {

// One row's inputs (columns 6, 7, 8, 10, 11, 14) and the derived texts it
// must get (columns 12, 15, 16, 17, 18).
struct RowCase {
    const char* what;
    // The table below fills these fields by position and they are all strings, so two swapped
    // fields would still compile and merely feed a number to the wrong column.
    std::string invested, siteReward, uplineCashBack, referralReward, referrals, downlineCashBack;
    std::string referralProfit, referralCost, profit, netProfit, total;
};
// gtest finds this overload through the namespace of its argument, so it has to stay beside
// RowCase. Without it a parameter is printed as a dump of its bytes instead of by its `what`.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.what;
}

// WithParamInterface rather than TestWithParam, because LedgerFixture already brings gtest's Test
// base and a second one would be ambiguous. The leading :: is needed too: inside hetian, a plain
// `testing` means hetian::testing.
class RecalculationRowTest : public LedgerFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RecalculationRowTest, DerivesTheFiveColumns) {
    const RowCase& c = GetParam();
    // Nothing is stored beforehand, so the grid starts without rows and AddRow makes row 0, the
    // one typed into below.
    Start();
    App().AddRow();
    Type(0, column::kInvested, c.invested);
    Type(0, column::kSiteReward, c.siteReward);
    Type(0, column::kUplineCashBack, c.uplineCashBack);
    Type(0, column::kReferralReward, c.referralReward);
    Type(0, column::kReferrals, c.referrals);
    Type(0, column::kDownlineCashBack, c.downlineCashBack);
    // The results are looked at only after RunPosted, here and in the other tests of this file;
    // keep the two calls together.
    App().Recalculate();
    RunPosted();
    EXPECT_EQ(Cell(0, column::kReferralProfit), c.referralProfit);
    EXPECT_EQ(Cell(0, column::kReferralCost), c.referralCost);
    EXPECT_EQ(Cell(0, column::kProfit), c.profit);
    EXPECT_EQ(Cell(0, column::kNetProfit), c.netProfit);
    EXPECT_EQ(Cell(0, column::kTotal), c.total);
    // With one row the totals are that row's.
    EXPECT_EQ(income_.GetText(), c.total);
    // Both of these boxes show the net profit. The sum of column 18 goes to the income box, not to
    // the one called total_.
    EXPECT_EQ(netProfit_.GetText(), c.netProfit);
    EXPECT_EQ(total_.GetText(), c.netProfit);
}

// How the derived texts follow from the inputs, with "with referrals" as the example: column 12 is
// 30 x 4 = 120, column 15 is 4 x 5 = 20, column 16 is 50 + 10 + 120 = 180, column 17 is 180 - 20 =
// 160 and column 18 is 500 + 180 = 680. A fraction is cut off before multiplying, so 12.5 with 3
// referrals gives 36 and not 37.
INSTANTIATE_TEST_SUITE_P(
    Table, RecalculationRowTest,
    ::testing::Values(
        RowCase{"no referrals", "1000", "20", "5", "", "", "", "0", "0", "25", "25", "1025"},
        RowCase{"with referrals", "500", "50", "10", "30", "4", "5", "120", "20", "180", "160",
                "680"},
        RowCase{"empty inputs", "", "", "", "", "", "", "0", "0", "0", "0", "0"},
        RowCase{"letters count as 0", "abc", "x1", "", "", "", "", "0", "0", "0", "0", "0"},
        RowCase{"12.5 reads as 12", "", "", "", "12.5", "3", "", "36", "0", "36", "36", "36"},
        RowCase{"full-width digits", "", "", "", "\xA3\xB1\xA3\xB2", "2", "", "24", "0", "24", "24",
                "24"},
        RowCase{"a unit after the number", "100\xD4\xAA", "", "", "", "", "", "0", "0", "0", "0",
                "100"},
        RowCase{"a leading blank", " 7", "", "", "", "", "", "0", "0", "0", "0", "7"},
        RowCase{"0 times -3 is 0, never -0", "", "", "", "0", "-3", "", "0", "0", "0", "0", "0"},
        RowCase{"negative referrals", "", "", "", "10", "-3", "2", "-30", "-6", "-30", "-24",
                "-30"},
        // Exact arithmetic: nothing wraps at 32 or 64 bits, nothing turns
        // into an exponent form that would read back as one digit.
        RowCase{"10^5 x 10^5 in full", "", "1", "2", "100000", "100000", "", "10000000000", "0",
                "10000000003", "10000000003", "10000000003"},
        RowCase{"10^7 x 10^7 in plain digits", "", "", "", "10000000", "10000000", "1",
                "100000000000000", "10000000", "100000000000000", "99999990000000",
                "100000000000000"},
        RowCase{"extremes", "2147483647", "2147483647", "2147483647", "-2147483648", "-2147483648",
                "2147483647", "4611686018427387904", "-4611686016279904256", "4611686022722355198",
                "9223372039002259454" /* beyond 64 bits, exact */, "4611686024869838845"}));

TEST_F(LedgerFixture, RecalculationTotalsAllRowsExactlyAndStoresThem) {
    // The skin line is there to show that writing the totals keeps a key that has nothing to do
    // with them.
    Store(kHeader + Line(kSkinKey, "3"));
    Start();
    // Each inner list is one row, as pairs of column number and typed text; columns not named stay
    // empty.
    const std::vector<std::vector<std::pair<int, std::string>>> rows = {
        {{6, "1000"}, {7, "20"}, {8, "5"}},
        {{6, "500"}, {7, "50"}, {8, "10"}, {10, "30"}, {11, "4"}, {14, "5"}},
        // Marked as paid back or not, every row counts.
        {{6, "1500000000"}, {19, "\xCA\xC7"}},
        {{6, "1500000000"}, {12, "typed"}, {16, "over"}}};
    // AddRow puts the new row last, so the list's index r is also the row's number in the grid.
    for (size_t r = 0; r < rows.size(); ++r) {
        App().AddRow();
        for (auto& [column, text] : rows[r]) Type(static_cast<int>(r), column, text);
    }
    App().Recalculate();
    RunPosted();
    // 1025 + 680 + 1.5e9 + 1.5e9: past 2^31, exact.
    EXPECT_EQ(income_.GetText(), "3000001705");
    // For each row the expense takes column 7 plus column 15; the two rows that hold only an
    // investment add nothing.
    EXPECT_EQ(expense_.GetText(), "90");  // 20 + (50 + 20)
    // 25 from the first row and 180 - 20 = 160 from the second. Invested amounts count towards the
    // income only, so the two large ones do not show here.
    EXPECT_EQ(netProfit_.GetText(), "185");
    EXPECT_EQ(total_.GetText(), "185");
    // Columns 10 and 11 of this row are empty and count as 0, so the product is 0 whatever stood
    // in column 12 before.
    EXPECT_EQ(Cell(3, column::kReferralProfit), "0")
        << "typed text in a derived column is replaced";
    EXPECT_EQ(Cell(3, column::kProfit), "0");
    EXPECT_EQ(Cell(2, 19), "\xCA\xC7") << "other columns stay";
    // The four rows added above are missing from the expected bytes on purpose: a recalculation
    // writes its three totals and leaves the rows to a save.
    EXPECT_EQ(Stored(), kHeader + Line(kSkinKey, "3") + Line(kIncomeKey, "3000001705") +
                            Line(kExpenseKey, "90") + Line(kProfitKey, "185"));
}

TEST_F(LedgerFixture, RecalculationTotalsPast64BitsAreExact) {
    // Three rows of 推广利润 2^62 (and 推广支出 -(2^62 - 2^31)): the old
    // 64-bit sums turned 总收入 negative.
    Start();
    // Three rows are what it takes: two would give an income of 2^63, already past the signed
    // range, but a net profit of 2^64 - 2^32, which an unsigned 64-bit sum could still hold.
    for (int r = 0; r < 3; ++r) {
        App().AddRow();
        Type(r, column::kReferralReward, "-2147483648");
        Type(r, column::kReferrals, "-2147483648");
        Type(r, column::kDownlineCashBack, "2147483647");
    }
    App().Recalculate();
    RunPosted();
    EXPECT_EQ(income_.GetText(), "13835058055282163712");  // 3 x 2^62
    EXPECT_EQ(expense_.GetText(), "-13835058048839712768");
    // 3 x (2^63 - 2^31), which is beyond 2^64, so not even an unsigned 64-bit sum could hold it.
    EXPECT_EQ(netProfit_.GetText(), "27670116104121876480");
    // 2^62 + (2^62 - 2^31) = 2^63 - 2^31 still fits a signed 64-bit number. Each row is fine by
    // itself; it is adding up the rows that needs the wider type.
    EXPECT_EQ(Cell(0, column::kNetProfit), "9223372034707292160");
}

TEST(ExactIntTest, PrintsAndComputesExactlyAtEveryEdge) {
    struct Case {
        ExactInt value;
        const char* text;
    };
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    // The edges are the two ends of 64 bits, one step beyond each, and products that need nearly
    // 128 bits, such as min x min = 2^126. 2^32 x 2^32 = 2^64 has 64 zero bits at its low end, so
    // losing the upper half would print "0". Zero reached by a product with a negative factor or
    // by subtraction must print without a sign.
    const Case cases[] = {
        {ExactInt(0), "0"},
        {ExactInt(-1), "-1"},
        {ExactInt(2147483647), "2147483647"},
        {ExactInt(-2147483648LL), "-2147483648"},
        {ExactInt(max), "9223372036854775807"},
        {ExactInt(min), "-9223372036854775808"},
        {ExactInt(max) + ExactInt(1), "9223372036854775808"},
        {ExactInt(min) - ExactInt(1), "-9223372036854775809"},
        {ExactInt::Product(max, max), "85070591730234615847396907784232501249"},
        {ExactInt::Product(min, min), "85070591730234615865843651857942052864"},
        {ExactInt::Product(min, max), "-85070591730234615856620279821087277056"},
        {ExactInt::Product(-3, 0), "0"},
        {ExactInt::Product(-2147483648LL, 2147483647), "-4611686016279904256"},
        {ExactInt::Product(4294967296LL, 4294967296LL), "18446744073709551616"},
        {ExactInt::Product(max, max) - ExactInt::Product(max, max), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.ToText(), c.text);
    // Every value that fits 32 bits prints as the 32-bit print does.
    for (int64_t v : {-2147483648LL, -100LL, -7LL, 0LL, 9LL, 10LL, 99999LL, 2147483647LL})
        EXPECT_EQ(ExactInt(v).ToText(), IntToText(static_cast<int32_t>(v)));
}

TEST_F(LedgerFixture, RecalculationOfAnEmptyGridShowsAndStoresZeros) {
    Start();
    // Text already in the box shows that a sum over no rows is still put there as "0" and does not
    // leave the old total standing.
    income_.SetText("old");
    App().Recalculate();
    RunPosted();
    for (FakeControl* box : {&income_, &expense_, &netProfit_, &total_})
        EXPECT_EQ(box->GetText(), "0");
    EXPECT_EQ(Stored(),
              kHeader + Line(kIncomeKey, "0") + Line(kExpenseKey, "0") + Line(kProfitKey, "0"));
}

TEST_F(LedgerFixture, RecalculationThatCannotWriteStillShowsTheTotals) {
    const std::string before = kHeader + Line(kIncomeKey, "1");
    Store(before);
    Start();
    App().AddRow();
    Type(0, column::kInvested, "42");
    // Switched on only after the start and the typing, so that the write refused is the one the
    // recalculation makes.
    files_.FailReplaces(true);
    App().Recalculate();
    RunPosted();
    EXPECT_EQ(income_.GetText(), "42");
    // The box says 42 while the file still says 1: a failed write neither holds back the display
    // nor touches the stored bytes, and no message tells the user.
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(messages_.Taken().empty());
}

// What the grid marks (LedgerView::CountsAs): an input that reads as another
// number than it counts as, in a column the recalculation reads, and only
// once a recalculation has run.
TEST_F(LedgerFixture, CellsThatCountDifferentlyAreMarkedOnceARecalculationHasRun) {
    // 投资金额 "12.5", 网站奖励 "100", 推广人数 "两个"; 网址 "12.5" typed.
    Store(kHeader + Line(kCountKey, "1") +
          Line("1", Bars(5) + "12.5|100|" + Bars(3) + "\xC1\xBD\xB8\xF6|" + Bars(8)));
    // In the stored line five bars pass over columns 1 to 5, so "12.5" lands in column 6 and "100"
    // in 7; three more bars pass over 8 to 10, which puts the last text in column 11.
    Start();
    // The same text as in column 6, but in a column the recalculation does not read: it must stay
    // unmarked.
    Type(0, 3, "12.5");
    const struct {
        int column;
        // Kept apart from 0, which is a real mark: the text in column 11 has no leading number and
        // counts as 0.
        std::optional<int32_t> after;  // nothing: not marked
    } cases[] = {{column::kInvested, 12},
                 {column::kSiteReward, std::nullopt},
                 {3, std::nullopt},
                 {column::kReferrals, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(App().View().CountsAs(0, c.column), std::nullopt) << "before, " << c.column;
    App().Recalculate();
    RunPosted();
    for (const auto& c : cases) EXPECT_EQ(App().View().CountsAs(0, c.column), c.after) << c.column;
}

}  // namespace
}  // namespace hetian::testing
