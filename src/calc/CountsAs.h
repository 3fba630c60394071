// Numbers that count differently from how they read: the recalculation reads
// its input cells with TextToInt, so "12.5" counts as 12, "50元" as 50, "１２"
// as 12 and a word as 0. The grid marks such cells so the user sees it; the
// computation itself is not changed.
#pragma once

#include <cstdint>
#include <optional>

#include "core/Text.h"

namespace hetian {

// True for the columns the recalculation reads (投资金额, 网站奖励, 上级返现,
// 推广奖励, 推广人数, 下线返现).
bool IsCountedColumn(int column);

// The value the recalculation uses for the text, when the text does not
// plainly show that value; nothing when it does. A text shows its value
// plainly when it is empty (counted as 0, as an empty cell is expected to
// be) or is the value's decimal digits, optionally after blanks, a sign
// "+" and leading zeros, and followed by nothing.
std::optional<int32_t> CountsDifferently(TextView text);

}  // namespace hetian
