// The grid model: every cell operation keeps the other cells of its row,
// whatever texts the cells hold, and tells the view once per change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RecordGrid.h"

namespace hetian {
namespace {

// A row whose cell c holds "c<c>", so a shifted cell shows.
RecordGrid::Row Numbered(const std::string& tag = "") {
    // The tag tells rows apart as well: Numbered("b") holds "bc0" to "bc19".
    RecordGrid::Row row;
    for (int c = 0; c < RecordGrid::kColumns; ++c) row[c] = tag + "c" + std::to_string(c);
    return row;
}

TEST(RecordGridTest, CellsOutsideTheGridReadEmptyAndCannotBeSet) {
    RecordGrid grid;
    grid.InsertRow(0, "1");
    // With one row in the grid, row 1 and column 20 are the first positions past the end, and -1
    // the last before the start.
    for (auto [row, column] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 20}}) {
        EXPECT_EQ(grid.GetCell(row, column), "") << row << "," << column;
        EXPECT_FALSE(grid.SetCell(row, column, "x")) << row << "," << column;
    }
    EXPECT_EQ(grid.GetRow(5), RecordGrid::Row{});
    // A refused SetCell does not add the row it was asked for.
    EXPECT_EQ(grid.RowCount(), 1);
}

TEST(RecordGridTest, SettingACellKeepsTheOthersAndEndsAtANul) {
    RecordGrid grid;
    grid.AppendRows(std::vector<RecordGrid::Row>{Numbered()});
    struct Case {
        int column;
        std::string text;
        std::string stored;
    };
    // The cases pile up in one row. The NUL case passes its length, since std::string would
    // otherwise stop at the NUL itself and leave the grid nothing to cut. \x7C is the byte of '|',
    // so the last case holds the separator twice and must come back unchanged.
    for (const Case& c :
         {Case{0, "first", "first"}, Case{19, "last", "last"}, Case{7, "", ""},
          Case{3, std::string("ab\0cd", 5), "ab"}, Case{5, "\x96\x7C|", "\x96\x7C|"}}) {
        ASSERT_TRUE(grid.SetCell(0, c.column, c.text));
        RecordGrid::Row expected = grid.GetRow(0);
        EXPECT_EQ(expected[c.column], c.stored);
    }
    // Columns 1 and 18 lie next to the two end cells set above, where a write that shifted or
    // spilled over would show.
    const RecordGrid::Row row = grid.GetRow(0);
    EXPECT_EQ(row[1], "c1");
    EXPECT_EQ(row[18], "c18");
}

TEST(RecordGridTest, InsertedRowsGoWhereAskedWithinTheGrid) {
    RecordGrid grid;
    // The rows in turn: a; then b, a; then b, c, a; then b, c, a, d. The return value is the place
    // actually used, so 1 << 30 comes back as 3.
    EXPECT_EQ(grid.InsertRow(5, "a"), 0) << "beyond the last row appends";
    EXPECT_EQ(grid.InsertRow(-3, "b"), 0) << "before the first row goes first";
    EXPECT_EQ(grid.InsertRow(1, "c"), 1);
    EXPECT_EQ(grid.InsertRow(1 << 30, "d"), 3);
    std::vector<std::string> first;
    for (int r = 0; r < grid.RowCount(); ++r) first.push_back(grid.GetCell(r, 0));
    EXPECT_EQ(first, (std::vector<std::string>{"b", "c", "a", "d"}));
    // The text given to InsertRow fills column 0 only.
    EXPECT_EQ(grid.GetCell(3, 19), "");
}

TEST(RecordGridTest, BuiltRowsHoldTwentyCells) {
    RecordGrid grid;
    std::vector<RecordGrid::RowBuilder> rows(3);
    for (int c = 0; c < 25; ++c) rows[0].Add("c" + std::to_string(c));  // 5 too many
    rows[1].Add("only");
    // rows[2]: no cell at all
    grid.AppendRows(std::move(rows));
    ASSERT_EQ(grid.RowCount(), 3);
    // The first twenty texts are kept and c20 to c24 dropped; a row given fewer is filled up with
    // empty cells.
    EXPECT_EQ(grid.GetRow(0), Numbered());
    RecordGrid::Row only;
    only[0] = "only";
    EXPECT_EQ(grid.GetRow(1), only);
    EXPECT_EQ(grid.GetRow(2), RecordGrid::Row{});
}

TEST(RecordGridTest, SeveralCellsAreReadAndSetInOneStep) {
    RecordGrid grid;
    grid.AppendRows(std::vector<RecordGrid::Row>{Numbered("a"), Numbered("b")});
    int notices = 0;
    // Set after the rows are appended, so that only the SetCells calls below are counted.
    grid.SetListener([&](RecordGrid::Change) { ++notices; });

    const int columns[] = {19, 0, 6, 25, -1};
    // Filled beforehand so that the columns outside the grid, 25 and -1, prove to be overwritten
    // with empty text and not just skipped.
    std::string texts[5] = {"x", "x", "x", "x", "x"};
    grid.GetCells(1, columns, 5, texts);
    EXPECT_EQ(std::vector<std::string>(texts, texts + 5),
              (std::vector<std::string>{"bc19", "bc0", "bc6", "", ""}));
    grid.GetCells(7, columns, 2, texts);
    EXPECT_EQ(texts[0], "");

    const RecordGrid::CellText cells[] = {
        {12, "120"}, {15, ""}, {18, "680"}, {30, "out"}, {18, "1025"} /* the last one wins */};
    // Column 30 is passed over without failing the call; only a missing row does that, as the last
    // check shows.
    ASSERT_TRUE(grid.SetCells(0, cells, 5));
    EXPECT_EQ(notices, 1);
    RecordGrid::Row expected = Numbered("a");
    expected[12] = "120";
    expected[15] = "";
    expected[18] = "1025";
    EXPECT_EQ(grid.GetRow(0), expected);
    EXPECT_EQ(grid.GetRow(1), Numbered("b"));

    // Column 18 is given "680" and then "1025", which it already holds. Whether anything changed
    // has to be judged by the final text, or the passing "680" would cause a notice.
    ASSERT_TRUE(grid.SetCells(0, cells, 5));
    EXPECT_EQ(notices, 1) << "no notice when nothing changed";
    EXPECT_FALSE(grid.SetCells(2, cells, 1));
}

TEST(RecordGridTest, JoinedCellsAreEachFollowedByTheSeparator) {
    RecordGrid grid;
    RecordGrid::Row row;
    row[0] = "9";
    row[1] = "a";
    row[19] = "b";
    grid.AppendRows(std::vector<RecordGrid::Row>{row});
    std::string out = "prefix=";
    grid.AppendJoinedCells(0, 1, '|', out);
    // Column 0's "9" is left out because joining starts at column 1. Of the 18 bars one closes "a"
    // and 17 stand for the empty columns 2 to 18.
    EXPECT_EQ(out, "prefix=a" + std::string(18, '|') + "b|");
    std::string outside = "same";
    // The grid has only row 0, so asking for row 1 appends nothing, not even separators.
    grid.AppendJoinedCells(1, 1, '|', outside);
    EXPECT_EQ(outside, "same");
}

}  // namespace
}  // namespace hetian
