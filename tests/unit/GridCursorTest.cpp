// The current cell: how each navigation key moves it (a table over a grid
// with a collapsed column), and the cursor over a grid and an editor: the
// selection it makes, the cell it scrolls into view, F2 and typing, Tab and
// Enter in the editor; the editor's own commit rules (unchanged text, a
// refused character) and the owner-data find.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/Conversions.h"
#include "editor/GridCursor.h"
#include "editor/GridFindItem.h"
#include "editor/History.h"
#include "support/FakePorts.h"

namespace hetian {
namespace {

using testing::FakeControl;
using testing::FakeGridView;
using testing::FakeMessages;

struct MoveCase {
    const char* what;
    CellPosition from;
    CellMove move;
    CellPosition to;
};
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.what;
}

// 10 rows; columns 0..5 with column 2 collapsed (width 0 or 1); 4 rows a page.
CellSpace Space() {
    return CellSpace{10, {true, true, false, true, true, true}, 4};
}

class MoveCellTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveCellTest, Moves) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(MoveCell(c.from, c.move, Space()), c.to);
}

using M = CellMove;
INSTANTIATE_TEST_SUITE_P(
    Table, MoveCellTest,
    ::testing::Values(MoveCase{"right", {3, 0}, M::Right, {3, 1}},
                      MoveCase{"right over the collapsed column", {3, 1}, M::Right, {3, 3}},
                      MoveCase{"left over the collapsed column", {3, 3}, M::Left, {3, 1}},
                      MoveCase{"right at the row's end stays", {3, 5}, M::Right, {3, 5}},
                      MoveCase{"left at the row's start stays", {3, 0}, M::Left, {3, 0}},
                      MoveCase{"up", {3, 4}, M::Up, {2, 4}},
                      MoveCase{"up at the top stays", {0, 4}, M::Up, {0, 4}},
                      MoveCase{"down at the bottom stays", {9, 4}, M::Down, {9, 4}},
                      MoveCase{"Home", {3, 4}, M::RowStart, {3, 0}},
                      MoveCase{"End", {3, 1}, M::RowEnd, {3, 5}},
                      MoveCase{"Ctrl+Home", {7, 4}, M::GridStart, {0, 0}},
                      MoveCase{"Ctrl+End", {2, 1}, M::GridEnd, {9, 5}},
                      MoveCase{"Page Down", {3, 1}, M::PageDown, {7, 1}},
                      MoveCase{"Page Down near the end", {8, 1}, M::PageDown, {9, 1}},
                      MoveCase{"Page Up near the top", {2, 1}, M::PageUp, {0, 1}},
                      MoveCase{"Tab", {3, 1}, M::Next, {3, 3}},
                      MoveCase{"Tab at the row's end wraps", {3, 5}, M::Next, {4, 0}},
                      MoveCase{"Tab at the last cell stays", {9, 5}, M::Next, {9, 5}},
                      MoveCase{"Shift+Tab at the row's start wraps", {4, 0}, M::Previous, {3, 5}},
                      MoveCase{"Shift+Tab at the first cell stays", {0, 0}, M::Previous, {0, 0}},
                      MoveCase{"no current cell yet: from row 0", {-1, 1}, M::Down, {1, 1}},
                      MoveCase{"outside the grid: kept inside", {40, 2}, M::Left, {9, 1}}));

TEST(MoveCell, AGridWithoutRowsHasNoCurrentCell) {
    CellSpace empty = Space();
    empty.rows = 0;
    EXPECT_EQ(MoveCell({3, 1}, M::Down, empty).row, -1);
}

// 6 rows of "r<row>c<column>", the program's column widths.
class GridCursorTest : public ::testing::Test {
  protected:
    GridCursorTest() {
        for (int r = 0; r < 6; ++r) {
            model.InsertRow(r, IntToText(r + 1));
            for (int c = 1; c < RecordGrid::kColumns; ++c)
                model.SetCell(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
        }
        editor.Bind({model, view}, editBox);
        editor.SetHistory(&history, &messages);
        cursor.Bind({model, view}, editor);
    }
    RecordGrid model;
    FakeGridView view;
    FakeControl editBox{"", {}, true};
    CellEditor editor;
    GridHistory history;
    FakeMessages messages;
    GridCursor cursor;
};

TEST_F(GridCursorTest, AMoveSelectsTheRowAndScrollsTheCellIntoView) {
    cursor.SetCurrent({2, 19});
    EXPECT_EQ(view.selected, (std::vector<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(view.focusRow, 2);
    // Column 19's content edges: 1250..1320.
    EXPECT_EQ(view.shownRow, 2);
    EXPECT_EQ(view.shownLeft, 1250);
    EXPECT_EQ(view.shownRight, 1320);
    // Shift extends the selection from where it started.
    cursor.Move(M::Down, true);
    cursor.Move(M::Down, true);
    EXPECT_EQ(view.selected, (std::vector<std::pair<int, int>>{{2, 4}}));
    cursor.Move(M::Up);
    EXPECT_EQ(view.selected, (std::vector<std::pair<int, int>>{{3, 3}}));
    // Column 5 has width 0: Left from 6 steps over it.
    cursor.SetCurrent({0, 6});
    cursor.Move(M::Left);
    EXPECT_EQ(cursor.Current(), (CellPosition{0, 4}));
}

TEST_F(GridCursorTest, F2OpensTheEditorOverTheCurrentCellScrolledOrNot) {
    view.scrollX = 1000;  // as ShowCell would have left it for column 19
    cursor.SetCurrent({1, 19});
    cursor.EditCurrent();
    ASSERT_TRUE(editor.IsOpen());
    EXPECT_EQ(editBox.GetText(), "r1c19");
    EXPECT_EQ(editBox.selectionStart, 0);  // selected whole
    EXPECT_EQ(editBox.selectionEnd, -1);
    // Left: 1250 - 1000 + grid left 1 + 3, inset 1; top: 20 + 25 + 124 + 4 + 1.
    EXPECT_EQ(editBox.GetBounds(), (Rect{255, 174, 68, 23}));
}

TEST_F(GridCursorTest, TypingStartsTheTextAndTabMovesOnWhileEnterGivesTheGridTheKeyboard) {
    cursor.SetCurrent({0, 18});
    const Text typed = "7";
    cursor.TypeOnGrid(typed);
    EXPECT_EQ(editBox.GetText(), "7");
    EXPECT_EQ(editBox.selectionStart, -1);  // the caret after it
    EXPECT_TRUE(cursor.OnEditorKey(CellEditor::kTabKey, false));
    EXPECT_EQ(model.GetCell(0, 18), "7");
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(cursor.Current(), (CellPosition{0, 19}));
    cursor.EditCurrent();
    EXPECT_TRUE(cursor.OnEditorKey(CellEditor::kTabKey, false));  // wraps to the next row
    EXPECT_EQ(cursor.Current(), (CellPosition{1, 0}));
    cursor.EditCurrent();
    EXPECT_TRUE(cursor.OnEditorKey(CellEditor::kTabKey, true));
    EXPECT_EQ(cursor.Current(), (CellPosition{0, 19}));
    const int focused = view.focusCount;
    cursor.EditCurrent();
    editBox.SetText("x");
    EXPECT_TRUE(cursor.OnEditorKey(CellEditor::kEnterKey, false));
    EXPECT_EQ(model.GetCell(0, 19), "x");
    EXPECT_EQ(cursor.Current(), (CellPosition{0, 19}));
    EXPECT_EQ(view.focusCount, focused + 1);  // the grid has the keyboard again
    EXPECT_EQ(history.UndoCount(), 2u);       // the two changed cells; unchanged ones are no step
}

// An edit box that shows invalid GBK as the real one does: "\xFE0" reads
// back as "?".
class LossyBox : public FakeControl {
  public:
    Text GetText() override {
        Text text = FakeControl::GetText();
        const size_t at = text.find(
            "\xFE"
            "0");
        if (at != Text::npos)
            text.replace(at, 2, "?");
        return text;
    }
};

TEST_F(GridCursorTest, ACommitOfTheOpeningTextWritesNothing) {
    LossyBox box;
    CellEditor lossy;
    lossy.Bind({model, view}, box);
    lossy.SetHistory(&history, &messages);
    model.SetCell(2, 4,
                  "\xFE"
                  "0y");
    int changes = 0;
    model.SetListener([&](RecordGrid::Change) { ++changes; });
    // Opened and left untouched: the cell keeps its bytes.
    lossy.BeginEditCell(2, 4);
    EXPECT_EQ(box.GetText(), "?y");
    lossy.OnEditorFocusLost();
    EXPECT_EQ(model.GetCell(2, 4),
              "\xFE"
              "0y");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(history.UndoCount(), 0u);
    // Changed, it is written.
    lossy.BeginEditCell(2, 4);
    box.SetText("?z");
    lossy.Commit();
    EXPECT_EQ(model.GetCell(2, 4), "?z");
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST_F(GridCursorTest, ACharacterTheDataFileCannotHoldIsRefusedAndNamed) {
    cursor.SetCurrent({3, 2});
    cursor.EditCurrent();
    editBox.SetText("a?b");
    editBox.unstorable = 0x20AC1;
    EXPECT_TRUE(cursor.OnEditorKey(CellEditor::kEnterKey, false));
    EXPECT_EQ(model.GetCell(3, 2), "r3c2");
    EXPECT_TRUE(editor.IsOpen());  // shown again with the text, to mend it
    ASSERT_EQ(messages.Taken().size(), 1u);
    EXPECT_NE(messages.Taken()[0].text.find("U+20AC1"), Text::npos);
    EXPECT_EQ(history.UndoCount(), 0u);
}

TEST(GridFindItem, FindsByTheFirstCellFromTheStartWrappingIfAsked) {
    RecordGrid grid;
    for (const char* n : {"1", "2", "12", "3", "A1"}) grid.InsertRow(1000, n);
    EXPECT_EQ(FindRowByFirstCell(grid, "1", 0, true, false), 0);
    EXPECT_EQ(FindRowByFirstCell(grid, "1", 1, true, false), 2);
    EXPECT_EQ(FindRowByFirstCell(grid, "1", 3, true, false), -1);
    EXPECT_EQ(FindRowByFirstCell(grid, "1", 3, true, true), 0);
    EXPECT_EQ(FindRowByFirstCell(grid, "1", 1, false, false), -1);
    EXPECT_EQ(FindRowByFirstCell(grid, "a1", 0, false, false), 4);
    EXPECT_EQ(FindRowByFirstCell(grid, "9", 0, true, true), -1);
    EXPECT_EQ(FindRowByFirstCell(grid, "3", 99, false, false), 3);
}

}  // namespace
}  // namespace hetian
