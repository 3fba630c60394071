#include "ledger/SummaryBoxes.h"

namespace hetian {

void ShowTotals(SummaryBoxes& boxes, const StoredTotals& totals) {
    boxes.income.SetText(totals.income);
    boxes.expense.SetText(totals.expense);
    boxes.netProfit.SetText(totals.netProfit);
    boxes.total.SetText(totals.netProfit);
}

}  // namespace hetian
