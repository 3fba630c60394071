// RecalculateAll: each row's six input cells read in one step, the five
// derived cells written in one step, and the totals summed exactly.
#include "calc/Recalculation.h"

#include <iterator>

#include "core/Conversions.h"

namespace hetian {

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
        // 32-bit amounts: products fit 62 bits, but the net profit of
        // extreme amounts does not fit 64, so everything is exact.
        const ExactInt referralProfit = ExactInt::Product(referralReward, referrals);
        const ExactInt referralCost = ExactInt::Product(downlineCashBack, referrals);
        const ExactInt rewards = ExactInt(siteReward) + ExactInt(uplineCashBack);
        const ExactInt profit = rewards + referralProfit;
        const ExactInt netProfit = profit - referralCost;
        const ExactInt total = rewards + ExactInt(invested) + referralProfit;
        const Text derived[] = {referralProfit.ToText(), referralCost.ToText(), profit.ToText(),
                                netProfit.ToText(), total.ToText()};
        const RecordGrid::CellText cells[] = {{column::kReferralProfit, derived[0]},
                                              {column::kReferralCost, derived[1]},
                                              {column::kProfit, derived[2]},
                                              {column::kNetProfit, derived[3]},
                                              {column::kTotal, derived[4]}};
        grid.SetCells(r, cells, std::size(cells));
        totals.income = totals.income + total;
        totals.expense = totals.expense + ExactInt(siteReward) + referralCost;
        totals.netProfit = totals.netProfit + netProfit;
    }
    return result;
}

}  // namespace hetian
