// The summary strip's four boxes and what they show: the totals, as stored or
// as a recalculation gives them.
#pragma once

#include "ports/ControlPorts.h"
#include "store/loadsave/GridStore.h"

namespace hetian {

// 编辑框3 to 编辑框6.
struct SummaryBoxes {
    ControlPort& income;     // 编辑框3, "P2P总收入："
    ControlPort& expense;    // 编辑框4, "P2P总支出："
    ControlPort& netProfit;  // 编辑框5, "P2P净利润："
    ControlPort& total;      // 编辑框6, "总收入：" (shows the net profit too)
};

// The most characters of a total a box is given. An edit box lays out its
// text in time that grows with the square of its length (a stored 利润 of
// 256 KB held the start-up for minutes), and a total of more digits than
// this cannot be read in a box of 100 pixels anyway.
inline constexpr size_t kSummaryDisplayChars = 300;

// What a box shows of a total: the text itself when it has at most
// kSummaryDisplayChars characters, else its first kSummaryDisplayChars - 1
// characters (never half of a GBK character) and "…".
Text SummaryDisplayText(TextView total);

// Income into 编辑框3, expense into 编辑框4, and the net profit into both
// 编辑框5 and 编辑框6, in that order, each as SummaryDisplayText gives it. The
// totals themselves (the stored values) are not changed by being shown.
void ShowTotals(SummaryBoxes& boxes, const StoredTotals& totals);

}  // namespace hetian
