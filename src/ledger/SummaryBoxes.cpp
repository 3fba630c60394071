// The summary boxes: the totals, cut for display when they are very long.
#include "ledger/SummaryBoxes.h"

#include "core/Texts.h"

namespace hetian {

Text SummaryDisplayText(TextView total) {
    size_t chars = 0;
    size_t cut = 0;  // where the text is cut if it is too long
    for (size_t i = 0; i < total.size(); ++chars) {
        if (chars == kSummaryDisplayChars - 1)
            cut = i;
        if (chars == kSummaryDisplayChars)
            return Text(total.substr(0, cut)) + texts::kEllipsis;
        const auto b = static_cast<unsigned char>(total[i]);
        i += IsGbkLeadByte(b) && i + 1 < total.size() ? 2 : 1;
    }
    return Text(total);
}

void ShowTotals(SummaryBoxes& boxes, const StoredTotals& totals) {
    boxes.income.SetText(SummaryDisplayText(totals.income));
    boxes.expense.SetText(SummaryDisplayText(totals.expense));
    boxes.netProfit.SetText(SummaryDisplayText(totals.netProfit));
    boxes.total.SetText(SummaryDisplayText(totals.netProfit));
}

}  // namespace hetian
