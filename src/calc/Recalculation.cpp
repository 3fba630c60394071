#include "calc/Recalculation.h"

#include "app/Conversions.h"
#include "app/Texts.h"

namespace hetian {

namespace {

// Sums and products wrap modulo 2^64 instead of being undefined; with 32-bit
// operands only a row built from the extreme values can get there.
int64_t Add(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t Sub(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

}  // namespace

Totals RecalculateAll(RecordGrid& grid, SummaryBoxes& boxes, DataFile& file) {
    Totals totals;
    const int rows = grid.RowCount();
    for (int r = 0; r < rows; ++r) {
        // One whole row at a time: a cell typed into meanwhile is either read
        // completely before or after, never half.
        const RecordGrid::Row row = grid.GetRow(r);
        auto in = [&row](int c) -> int64_t { return TextToInt(row[c]); };
        const int64_t referralProfit = in(column::kReferralReward)*in(column::kReferrals);
        const int64_t referralCost = in(column::kDownlineCashBack)*in(column::kReferrals);
        const int64_t rewards = Add(in(column::kSiteReward), in(column::kUplineCashBack));
        const int64_t profit = Add(rewards, referralProfit);
        const int64_t netProfit = Sub(profit, referralCost);
        const int64_t total = Add(Add(rewards, in(column::kInvested)), referralProfit);
        grid.SetCell(r, column::kReferralProfit, IntToText(referralProfit));
        grid.SetCell(r, column::kReferralCost, IntToText(referralCost));
        grid.SetCell(r, column::kProfit, IntToText(profit));
        grid.SetCell(r, column::kNetProfit, IntToText(netProfit));
        grid.SetCell(r, column::kTotal, IntToText(total));
        totals.income = Add(totals.income, total);
        totals.expense = Add(totals.expense, Add(in(column::kSiteReward), referralCost));
        totals.netProfit = Add(totals.netProfit, netProfit);
    }
    const Text income = IntToText(totals.income);
    const Text expense = IntToText(totals.expense);
    const Text netProfit = IntToText(totals.netProfit);
    boxes.income.SetText(income);
    boxes.expense.SetText(expense);
    boxes.netProfit.SetText(netProfit);
    boxes.total.SetText(netProfit);
    file.WriteItems(texts::kSection, {{texts::kKeyIncome, income},
                                      {texts::kKeyExpense, expense},
                                      {texts::kKeyNetProfit, netProfit}});
    return totals;
}

}  // namespace hetian
