// SortRows: the order of the rows by one column (values, dates, collated
// texts), stable, and the rows put in that order.
#include "ledger/SortRows.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include "calc/Recalculation.h"
#include "core/Conversions.h"

namespace hetian {

namespace {

// One row's sort key: a class (parsed dates before texts), a number, a text.
struct Key {
    int kind = 0;
    int64_t number = 0;
    std::string text;
};

bool Less(const Key& a, const Key& b) {
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.number != b.number)
        return a.number < b.number;
    return a.text < b.text;
}

// Digits from `at`, at most `most` of them; false when there are none.
bool Digits(TextView text, size_t& at, size_t most, int& value) {
    const size_t start = at;
    value = 0;
    while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    return at > start;
}

// A separator between the parts of a date: "-", "/", "." or the given GBK
// character (年 or 月).
bool Separator(TextView text, size_t& at, TextView character) {
    if (at < text.size() && (text[at] == '-' || text[at] == '/' || text[at] == '.')) {
        ++at;
        return true;
    }
    if (text.substr(at, character.size()) == character) {
        at += character.size();
        return true;
    }
    return false;
}

}  // namespace

SortKind SortKindOf(int column) {
    switch (column) {
        case 1:   // 日期
        case 5:   // 截止日期
        case 9:   // 回款日期
        case 13:  // 发放时间
            return SortKind::Date;
        case 2:   // 网站名称
        case 3:   // 网址/APP
        case 4:   // 活动内容
        case 19:  // 是否到账
            return SortKind::Text;
        default:  // 序号, the amounts and counts, the derived columns
            return SortKind::Number;
    }
}

bool ReadDate(TextView original, int& year, int& month, int& day) {
    const Text narrowed = NarrowFullWidth(original);
    TextView text = narrowed;
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const size_t start = at;
    if (!Digits(text, at, 8, year))
        return false;
    if (at - start == 8) {  // 20160102
        day = year % 100;
        month = year / 100 % 100;
        year /= 10000;
    } else {
        if (at - start != 4 || !Separator(text, at, "\xC4\xEA") ||              // 年
            !Digits(text, at, 2, month) || !Separator(text, at, "\xD4\xC2") ||  // 月
            !Digits(text, at, 2, day))
            return false;
    }
    return year >= 1000 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

SortOrder NextSortOrder(SortOrder current, int column) {
    if (current.column == column)
        return {column, !current.descending};
    return {column, false};
}

std::vector<int> SortedOrder(const std::vector<Text>& cells, SortOrder order,
                             CollationPort& collation) {
    std::vector<int> index(cells.size());
    std::iota(index.begin(), index.end(), 0);
    const int column = order.column;
    if (column < 0 || column >= RecordGrid::kColumns)
        return index;
    const SortKind kind = SortKindOf(column);
    // The inputs count as the recalculation reads them (32 bits); the row
    // number and the derived cells hold 64-bit values.
    const bool wide =
        column == 0 || column == column::kReferralProfit || column >= column::kReferralCost;
    std::vector<Key> keys(cells.size());
    for (size_t r = 0; r < cells.size(); ++r) {
        const Text& cell = cells[r];
        Key& key = keys[r];
        if (kind == SortKind::Number) {
            key.number = wide ? TextToInt64(cell) : TextToInt(cell);
        } else if (int y, m, d; kind == SortKind::Date && ReadDate(cell, y, m, d)) {
            key.number = (static_cast<int64_t>(y) * 100 + m) * 100 + d;
        } else {
            key.kind = kind == SortKind::Date ? 1 : 0;
            key.text = collation.SortKey(cell);
        }
    }
    const bool descending = order.descending;
    std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
        const Key& ka = keys[static_cast<size_t>(a)];
        const Key& kb = keys[static_cast<size_t>(b)];
        return descending ? Less(kb, ka) : Less(ka, kb);
    });
    return index;
}

void SortRows(std::vector<RecordGrid::Row>& rows, SortOrder order, CollationPort& collation) {
    if (order.column >= 0 && order.column < RecordGrid::kColumns) {
        std::vector<Text> cells;
        cells.reserve(rows.size());
        for (const RecordGrid::Row& row : rows)
            cells.push_back(row[static_cast<size_t>(order.column)]);
        std::vector<RecordGrid::Row> sorted;
        sorted.reserve(rows.size());
        for (int i : SortedOrder(cells, order, collation))
            sorted.push_back(std::move(rows[static_cast<size_t>(i)]));
        rows.swap(sorted);
    }
    for (size_t r = 0; r < rows.size(); ++r) rows[r][0] = IntToText(static_cast<int64_t>(r + 1));
}

}  // namespace hetian
