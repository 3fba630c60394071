// The recalculation of the derived columns of every row and of the totals.
#pragma once

#include <cstdint>

#include "calc/ExactInt.h"
#include "core/RecordGrid.h"

namespace hetian {

// Column numbers of the grid that the recalculation reads and writes.
namespace column {
inline constexpr int kInvested = 6;           // 投资金额
inline constexpr int kSiteReward = 7;         // 网站奖励
inline constexpr int kUplineCashBack = 8;     // 上级返现
inline constexpr int kReferralReward = 10;    // 推广奖励
inline constexpr int kReferrals = 11;         // 推广人数
inline constexpr int kReferralProfit = 12;    // 推广利润 (derived)
inline constexpr int kDownlineCashBack = 14;  // 下线返现
inline constexpr int kReferralCost = 15;      // 推广支出 (derived)
inline constexpr int kProfit = 16;            // 利润 (derived)
inline constexpr int kNetProfit = 17;         // 净利润 (derived)
inline constexpr int kTotal = 18;             // 总计 (derived)
}  // namespace column

struct Totals {
    ExactInt income;     // IncomeTotal: sum of 总计
    ExactInt expense;    // ExpenseTotal: sum of 网站奖励 + 推广支出
    ExactInt netProfit;  // NetProfitTotal: sum of 净利润
};

struct Recalculated {
    Totals totals;
    int rows = 0;  // rows 0 .. rows - 1 had their derived cells written
};

// Fills the derived columns of the rows present when it starts and returns
// the totals (the caller shows and stores them). Amounts are read with
// TextToInt (so 12.5 is 12, １２ is 12, 100元 is 100) and computed exactly,
// whatever they are (ExactInt.h); derived cells are written as plain digits.
Recalculated RecalculateAll(RecordGrid& grid);

}  // namespace hetian
