// Sorting by a column and finding a text, on plain rows: the kinds of
// column, dates in their spellings, stability both ways, and the find's
// treatment of case and of GBK's second bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GbkText.h"
#include "ledger/FindText.h"
#include "ledger/SortRows.h"

namespace hetian {
namespace {

std::vector<RecordGrid::Row> RowsWith(int column, const std::vector<std::string>& utf8) {
    std::vector<RecordGrid::Row> rows(utf8.size());
    for (size_t r = 0; r < utf8.size(); ++r) {
        rows[r][static_cast<size_t>(column)] = Utf8ToGbk(utf8[r]);
        rows[r][3] = std::to_string(r);  // the original position
    }
    return rows;
}
std::vector<std::string> Column(const std::vector<RecordGrid::Row>& rows, int column) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(GbkToUtf8(row[static_cast<size_t>(column)]));
    return out;
}

TEST(SortRows, EachKindOfColumnInItsOwnOrder) {
    GbkByteCollation bytes;
    struct Case {
        int column;
        std::vector<std::string> cells;
        std::vector<std::string> ascending;
    };
    const Case cases[] = {
        // 投资金额: by value, "150元" reads as 150, empty as 0.
        {6, {"100", "9", "", "150元", "-5"}, {"-5", "", "9", "100", "150元"}},
        // 净利润 (derived, 64-bit).
        {17, {"5000000000", "-1", "20"}, {"-1", "20", "5000000000"}},
        // 日期: every spelling by date, cells that are no date after them.
        {1,
         {"2016-02-01", "待定", "2016/1/15", "2015年12月31日", "20160110", "２０１６．１．２"},
         {"2015年12月31日", "２０１６．１．２", "20160110", "2016/1/15", "2016-02-01", "待定"}},
        // 网站名称: the collation's order (here GBK bytes: pinyin for level 1).
        {2, {"中", "阿", "b", "A"}, {"A", "b", "阿", "中"}},
    };
    for (const Case& c : cases) {
        std::vector<RecordGrid::Row> rows = RowsWith(c.column, c.cells);
        SortRows(rows, {c.column, false}, bytes);
        EXPECT_EQ(Column(rows, c.column), c.ascending) << c.column;
        SortRows(rows, {c.column, true}, bytes);
        std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
        EXPECT_EQ(Column(rows, c.column), descending) << c.column;
        for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r][0], std::to_string(r + 1));
    }
}

TEST(SortRows, StableBothWays) {
    GbkByteCollation bytes;
    std::vector<RecordGrid::Row> rows = RowsWith(6, {"1", "2", "1", "2", "1"});
    SortRows(rows, {6, false}, bytes);
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"0", "2", "4", "1", "3"}));
    rows = RowsWith(6, {"1", "2", "1", "2", "1"});
    SortRows(rows, {6, true}, bytes);
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"1", "3", "0", "2", "4"}));
}

TEST(SortRows, TheOrderOfClicks) {
    SortOrder order;
    order = NextSortOrder(order, 4);
    EXPECT_FALSE(order.descending);
    order = NextSortOrder(order, 4);
    EXPECT_TRUE(order.descending);
    order = NextSortOrder(order, 4);
    EXPECT_FALSE(order.descending);
    order = NextSortOrder(NextSortOrder(order, 4), 5);
    EXPECT_EQ(order.column, 5);
    EXPECT_FALSE(order.descending);
}

TEST(ReadDate, SpellingsAndNonDates) {
    struct Case {
        const char* text;
        bool date;
        int y, m, d;
    };
    const Case cases[] = {
        {"2016-01-02", true, 2016, 1, 2},   {" 2016/1/2 ", true, 2016, 1, 2},
        {"2016.12.31", true, 2016, 12, 31}, {"2016年1月2日", true, 2016, 1, 2},
        {"20160102", true, 2016, 1, 2},     {"2016-01-02 10:00", true, 2016, 1, 2},
        {"2016-13-02", false, 0, 0, 0},     {"16-1-2", false, 0, 0, 0},
        {"明天", false, 0, 0, 0},           {"", false, 0, 0, 0},
        {"201601", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(ReadDate(Utf8ToGbk(c.text), y, m, d), c.date) << c.text;
        if (c.date) {
            EXPECT_EQ(y, c.y) << c.text;
            EXPECT_EQ(m, c.m) << c.text;
            EXPECT_EQ(d, c.d) << c.text;
        }
    }
}

TEST(FindText, CaseOnlyForAsciiAndWholeCharactersOnly) {
    struct Case {
        Text cell;  // GBK
        Text needle;
        bool found;
    };
    const Case cases[] = {
        {"Hello World", "world", true},
        {"hello", "HELLO", true},
        {Utf8ToGbk("中国银行"), Utf8ToGbk("银行"), true},
        {Utf8ToGbk("中国银行"), Utf8ToGbk("国银"), true},
        {Utf8ToGbk("中国银行"), Utf8ToGbk("行x"), false},
        // 丁乙 is D6 A1 D2 D2: the needle A1 D2 lies across two characters.
        {"\xD6\xA1\xD2\xD2", "\xA1\xD2", false},
        // A character whose second byte is the letter "A" (81 41) holds no
        // "a", and its second byte is never folded, in the cell or needle.
        {"\x81\x41", "a", false},
        {"\x81\x61", "A", false},
        {"\x81\x61", "\x81\x41", false},
        {"x\x81\x41y", "\x81\x41Y", true},
        {"", "a", false},
        {"abc", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellContains(c.cell, FoldForFind(c.needle)), c.found)
            << c.cell << " / " << c.needle;
}

TEST(FindText, WrapsRoundOnceInEitherDirection) {
    RecordGrid grid;
    for (int r = 0; r < 4; ++r) grid.InsertRow(r, std::to_string(r + 1));
    grid.SetCell(0, 4, "Apple pie");
    grid.SetCell(2, 2, "apple");
    grid.SetCell(2, 7, "APPLE");
    struct Case {
        CellPosition from;
        bool forward;
        bool found;
        int row, column;
    };
    const Case cases[] = {
        {{-1, 0}, true, true, 0, 4},  // from nowhere: the first match
        {{0, 4}, true, true, 2, 2},   // the next after the current cell
        {{2, 2}, true, true, 2, 7},   // the next in the same row
        {{2, 7}, true, true, 0, 4},   // round past the end
        {{0, 4}, false, true, 2, 7},  // back round past the start
        {{2, 7}, false, true, 2, 2},
        {{-1, 0}, false, true, 2, 7},  // from nowhere backwards: the last
    };
    for (const Case& c : cases) {
        CellPosition found{-9, -9};
        ASSERT_EQ(FindCell(grid, "apple", c.from, c.forward, found), c.found);
        EXPECT_EQ(found.row, c.row) << c.from.row << "," << c.from.column << " " << c.forward;
        EXPECT_EQ(found.column, c.column) << c.from.row << "," << c.from.column;
    }
    // The only match is found again from itself; nothing matches: false.
    grid.SetCell(2, 2, "");
    grid.SetCell(2, 7, "");
    CellPosition found;
    EXPECT_TRUE(FindCell(grid, "PIE", {0, 4}, true, found));
    EXPECT_EQ(found.row, 0);
    EXPECT_FALSE(FindCell(grid, "pear", {0, 0}, true, found));
    EXPECT_FALSE(FindCell(grid, "", {0, 0}, true, found));
}

}  // namespace
}  // namespace hetian
