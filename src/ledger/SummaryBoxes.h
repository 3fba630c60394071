// The summary strip's four boxes and what they show: the totals, as stored or
// as a recalculation gives them.
#pragma once

#include "ports/ControlPorts.h"
#include "store/GridStore.h"

namespace hetian {

// 编辑框3 to 编辑框6.
struct SummaryBoxes {
    ControlPort& income;     // 编辑框3, "P2P总收入："
    ControlPort& expense;    // 编辑框4, "P2P总支出："
    ControlPort& netProfit;  // 编辑框5, "P2P净利润："
    ControlPort& total;      // 编辑框6, "总收入：" (shows the net profit too)
};

// Income into 编辑框3, expense into 编辑框4, and the net profit into both
// 编辑框5 and 编辑框6, in that order, exactly as given.
void ShowTotals(SummaryBoxes& boxes, const StoredTotals& totals);

}  // namespace hetian
