#include "calc/Recalculation.h"

#include <iterator>

#include "core/Conversions.h"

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

Recalculated RecalculateAll(RecordGrid& grid) {
    Recalculated result;
    Totals& totals = result.totals;
    const int rows = grid.RowCount();
    result.rows = rows;
    // The columns read, in one step per row: a cell typed into meanwhile is
    // read completely before or after, never half.
    static constexpr int kInputs[] = {column::kInvested,       column::kSiteReward,
                                      column::kUplineCashBack, column::kReferralReward,
                                      column::kReferrals,      column::kDownlineCashBack};
    Text texts[std::size(kInputs)];
    for (int r = 0; r < rows; ++r) {
        grid.GetCells(r, kInputs, std::size(kInputs), texts);
        const int64_t invested = TextToInt(texts[0]);
        const int64_t siteReward = TextToInt(texts[1]);
        const int64_t uplineCashBack = TextToInt(texts[2]);
        const int64_t referralReward = TextToInt(texts[3]);
        const int64_t referrals = TextToInt(texts[4]);
        const int64_t downlineCashBack = TextToInt(texts[5]);
        const int64_t referralProfit = referralReward * referrals;
        const int64_t referralCost = downlineCashBack * referrals;
        const int64_t rewards = Add(siteReward, uplineCashBack);
        const int64_t profit = Add(rewards, referralProfit);
        const int64_t netProfit = Sub(profit, referralCost);
        const int64_t total = Add(Add(rewards, invested), referralProfit);
        const Text derived[] = {IntToText(referralProfit), IntToText(referralCost),
                                IntToText(profit), IntToText(netProfit), IntToText(total)};
        const RecordGrid::CellText cells[] = {{column::kReferralProfit, derived[0]},
                                              {column::kReferralCost, derived[1]},
                                              {column::kProfit, derived[2]},
                                              {column::kNetProfit, derived[3]},
                                              {column::kTotal, derived[4]}};
        grid.SetCells(r, cells, std::size(cells));
        totals.income = Add(totals.income, total);
        totals.expense = Add(totals.expense, Add(siteReward, referralCost));
        totals.netProfit = Add(totals.netProfit, netProfit);
    }
    return result;
}

}  // namespace hetian
