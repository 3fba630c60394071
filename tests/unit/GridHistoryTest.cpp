// GridHistory: each kind of step undone and redone exactly (the row numbers
// in column 0 included), the memory bound, and a property test: random
// sequences of edits, inserts, deletes, pastes and sorts, then undo all and
// redo all, against a plain model that copies the whole grid at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/RecordGrid.h"
#include "editor/History.h"

namespace hetian {
namespace {

using Rows = std::vector<RecordGrid::Row>;

// Copies every row, column 0 included, so a later change to the grid cannot alter a snapshot and a
// comparison also catches a wrong row number.
Rows Snapshot(const RecordGrid& grid) {
    Rows rows;
    for (int r = 0; r < grid.RowCount(); ++r) rows.push_back(grid.GetRow(r));
    return rows;
}

// MakeRow(3, "r2") gives "3", "r2.1", "r2.2" and so on. A number passed here does not last once
// the row goes in through a step, which renumbers it, so callers pass 0 or 9 as filler.
RecordGrid::Row MakeRow(int number, const std::string& tag) {
    RecordGrid::Row row;
    row[0] = std::to_string(number);
    for (int c = 1; c < RecordGrid::kColumns; ++c)
        row[static_cast<size_t>(c)] = tag + "." + std::to_string(c);
    return row;
}

// The tag counts from 0 and the number from 1: row 4 reads "5", "r4.1". The tag travels with a row
// when it moves, so a check on column 1 tells which row landed there while column 0 tells its
// position.
void Fill(RecordGrid& grid, int rows) {
    Rows all;
    for (int r = 0; r < rows; ++r) all.push_back(MakeRow(r + 1, "r" + std::to_string(r)));
    grid.AppendRows(std::move(all));
}

// The reference: column 0 of every row from `first` on is its number.
void Renumber(Rows& rows, size_t first) {
    for (size_t r = first; r < rows.size(); ++r) rows[r][0] = std::to_string(r + 1);
}

class GridHistoryTest : public ::testing::Test {
  protected:
    GridHistoryTest() { Fill(grid, 6); }
    // Makes one step, checks undo gives `before` back and redo `after`.
    template <typename Make>
    void ExpectUndoRedo(Make make) {
        // The step changes the grid while `make` runs and Push only files it, so `after` can be
        // taken before the push. The final redo leaves the change in place with its step on the
        // undo side, which lets one call build on the grid left by the call before.
        const Rows before = Snapshot(grid);
        GridStep step(grid);
        make(step);
        const Rows after = Snapshot(grid);
        history.Push(std::move(step));
        ASSERT_TRUE(history.CanUndo());
        history.Undo();
        EXPECT_EQ(Snapshot(grid), before);
        ASSERT_TRUE(history.CanRedo());
        history.Redo();
        EXPECT_EQ(Snapshot(grid), after);
    }
    RecordGrid grid;
    GridHistory history;
};

TEST_F(GridHistoryTest, EachKindOfStepIsUndoneAndRedoneExactly) {
    ExpectUndoRedo([](GridStep& s) { s.SetCell(2, 5, "new"); });
    // Takes out r1 to r3 and leaves r0, r4, r5.
    ExpectUndoRedo([](GridStep& s) { s.RemoveRows(1, 3); });
    EXPECT_EQ(grid.RowCount(), 3);
    // The rows after the removed ones were renumbered 2, 3.
    EXPECT_EQ(grid.GetCell(1, 0), "2");
    EXPECT_EQ(grid.GetCell(1, 1), "r4.1");
    // Gives r0, x, r4, r5. The filler number 0 becomes "2", and r5 at index 3 moves on to "4".
    ExpectUndoRedo([](GridStep& s) { s.InsertRows(1, RecordGrid::RowBlock({MakeRow(0, "x")})); });
    EXPECT_EQ(grid.GetCell(1, 0), "2");
    EXPECT_EQ(grid.GetCell(1, 1), "x.1");
    EXPECT_EQ(grid.GetCell(3, 0), "4");
    // Each entry names the old row that goes to that place, giving r5, r4, x, r0. A reversal is
    // its own inverse, so it cannot show a mix-up of the two directions; the shuffles in the
    // property test can.
    ExpectUndoRedo([](GridStep& s) { EXPECT_TRUE(s.Reorder({3, 2, 1, 0})); });
    EXPECT_EQ(grid.GetCell(0, 1), "r5.1");
    EXPECT_EQ(grid.GetCell(0, 0), "1");
    ExpectUndoRedo([](GridStep& s) {
        s.ReplaceAllRows(RecordGrid::RowBlock({MakeRow(9, "a"), MakeRow(9, "b")}));
    });
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetCell(1, 0), "2");
}

TEST_F(GridHistoryTest, NumbersTypedByHandComeBackOnUndo) {
    // Written straight to the grid, so it is part of the starting state and not a step. Undo
    // cannot work this cell out from its position, which would give "5"; the old text has to be
    // kept.
    grid.SetCell(4, 0, "x7");
    ExpectUndoRedo([](GridStep& s) { s.RemoveRows(0, 1); });
    EXPECT_EQ(grid.GetCell(3, 0), "4");  // renumbered
    history.Undo();
    EXPECT_EQ(grid.GetCell(4, 0), "x7");
}

TEST_F(GridHistoryTest, StepsThatChangeNothingAreNoSteps) {
    GridStep same(grid);
    // Each call here is a different way to change nothing: the text already there, a range
    // starting past the six rows, an empty block and an order of the wrong length.
    same.SetCell(0, 3, grid.GetCell(0, 3));
    same.RemoveRows(10, 2);
    same.InsertRows(0, RecordGrid::RowBlock());
    EXPECT_FALSE(same.Reorder({0, 1}));  // not a permutation of six rows
    EXPECT_TRUE(same.Empty());
    history.Push(std::move(same));
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(GridHistoryTest, ANewStepEndsTheRedo) {
    GridStep first(grid);
    first.SetCell(0, 1, "a");
    history.Push(std::move(first));
    history.Undo();
    GridStep second(grid);
    second.SetCell(0, 2, "b");
    history.Push(std::move(second));
    EXPECT_FALSE(history.CanRedo());
    // Only the second step counts: the first moved to the redo side on undo and was dropped by the
    // push.
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST_F(GridHistoryTest, RowsAppendedElsewhereAreTakenOutAndPutBack) {
    // An index past the end appends, so the new row is row 6.
    const int row = grid.InsertRow(1000, "7");
    GridStep step(grid);
    // The row is already in the grid, so this only records it.
    step.NoteInsertedRows(row, 1);
    // Written after the row was noted, yet the redo must bring it back, so the row's content has
    // to be taken when undo removes it.
    grid.SetCell(row, 4, "typed later");  // a later step's change, already undone below
    history.Push(std::move(step));
    history.Undo();
    EXPECT_EQ(grid.RowCount(), 6);
    history.Redo();
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.GetCell(6, 4), "typed later");
}

TEST(GridHistoryBound, OldestStepsGoBeyondTheBoundTheNewestStays) {
    RecordGrid grid;
    Fill(grid, 50);
    const std::string big(1000, 'x');
    GridHistory history(5000);
    // Each edit writes just over 1,000 bytes, so twenty come to more than 20,000 against a bound
    // of 5,000 and the oldest must go.
    for (int i = 0; i < 20; ++i) {
        GridStep step(grid);
        step.SetCell(i, 1, big + std::to_string(i));
        history.Push(std::move(step));
        EXPECT_LE(history.Bytes(), 5000u + 2200u) << i;  // the newest step may pass it alone
    }
    EXPECT_LT(history.UndoCount(), 20u);
    EXPECT_GE(history.UndoCount(), 1u);
    // What is kept undoes the newest edits; the forgotten ones stay.
    while (history.CanUndo()) history.Undo();
    EXPECT_EQ(grid.GetCell(19, 1), "r19.1");
    EXPECT_EQ(grid.GetCell(0, 1), big + "0");

    // One step far over a bound of 10 bytes is still kept, otherwise a large delete could not be
    // undone.
    GridHistory small(10);
    GridStep huge(grid);
    huge.RemoveRows(0, 50);
    small.Push(std::move(huge));
    EXPECT_EQ(small.UndoCount(), 1u);
    small.Undo();
    EXPECT_EQ(grid.RowCount(), 50);
}

TEST(GridHistoryBound, DeletingAHundredThousandRowsAndUndoingItKeepsEveryCell) {
    RecordGrid grid;
    Fill(grid, 100000);
    const Rows before = Snapshot(grid);
    GridHistory history;
    GridStep step(grid);
    step.RemoveRows(0, grid.RowCount());
    history.Push(std::move(step));
    EXPECT_EQ(grid.RowCount(), 0);
    // The removed rows moved into the history; it holds them once.
    EXPECT_LT(history.Bytes(), GridHistory::kByteLimit);
    history.Undo();
    EXPECT_EQ(Snapshot(grid), before);
    history.Redo();
    EXPECT_EQ(grid.RowCount(), 0);
}

// The property test. Every operation goes to the grid through a step and to
// the reference model directly; the model is copied after every step.
TEST(GridHistoryProperty, UndoAllAndRedoAllRetraceEveryStep) {
    // A fixed seed repeats the same sequences on each run with the same standard library, so a
    // failing round and op can be found again.
    std::mt19937 random(1130);
    for (int round = 0; round < 60; ++round) {
        RecordGrid grid;
        Fill(grid, 5);
        Rows model = Snapshot(grid);
        // states[0] is the start and states[i] the grid after the i-th pushed step; both loops at
        // the end rely on this pairing.
        std::vector<Rows> states{model};
        GridHistory history;
        // Both ends are included, so an index needs pick(rows - 1), and the cases that need an
        // existing row leave early when there are none.
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n)(random); };
        for (int op = 0; op < 25; ++op) {
            GridStep step(grid);
            const int rows = static_cast<int>(model.size());
            switch (pick(4)) {
                case 0: {  // an edit
                    if (rows == 0)
                        break;
                    const int r = pick(rows - 1), c = pick(RecordGrid::kColumns - 1);
                    const std::string text = "e" + std::to_string(op);
                    step.SetCell(r, c, text);
                    model[static_cast<size_t>(r)][static_cast<size_t>(c)] = text;
                    break;
                }
                case 1: {  // rows inserted
                    // `at` may equal `rows`, which inserts at the end and also works on an empty
                    // grid.
                    const int at = pick(rows), count = 1 + pick(3);
                    Rows in;
                    for (int i = 0; i < count; ++i)
                        in.push_back(MakeRow(0, "i" + std::to_string(op)));
                    step.InsertRows(at, RecordGrid::RowBlock(in));
                    model.insert(model.begin() + at, in.begin(), in.end());
                    // Rows above `at` keep their column 0, which an earlier edit or paste may have
                    // overwritten.
                    Renumber(model, static_cast<size_t>(at));
                    break;
                }
                case 2: {  // rows deleted, maybe in two ranges from the bottom up
                    if (rows == 0)
                        break;
                    // The range stays inside the grid: with 5 rows and first 3, count is 1 or 2.
                    const int first = pick(rows - 1), count = 1 + pick(rows - 1 - first);
                    step.RemoveRows(first, count);
                    model.erase(model.begin() + first, model.begin() + first + count);
                    // Row 0 lies above the removed range, so it is still there. Both removals
                    // share one step, and a single undo must restore both.
                    if (first > 0 && pick(1)) {
                        step.RemoveRows(0, 1);
                        model.erase(model.begin());
                        Renumber(model, 0);
                    }
                    Renumber(model,
                             static_cast<size_t>(std::min(first, static_cast<int>(model.size()))));
                    break;
                }
                case 3: {  // a paste: cells of some rows, rows appended past the end
                    // The paste may start right after the last row. The second cell sits two
                    // columns on, in column 19 at most.
                    const int from = pick(rows), height = 1 + pick(3), column = pick(17);
                    Rows appended;
                    for (int i = 0; i < height; ++i) {
                        const int r = from + i;
                        const std::string a = "p" + std::to_string(op) + "." + std::to_string(i);
                        const RecordGrid::CellText cells[] = {{column, a}, {column + 2, "q"}};
                        // With 5 rows, from 4 and height 3, row 4 is overwritten and two rows are
                        // appended, all in one step.
                        if (r < rows) {
                            step.SetCells(r, cells, 2);
                            model[static_cast<size_t>(r)][static_cast<size_t>(column)] = a;
                            model[static_cast<size_t>(r)][static_cast<size_t>(column + 2)] = "q";
                        } else {
                            RecordGrid::Row row;
                            row[static_cast<size_t>(column)] = a;
                            row[static_cast<size_t>(column + 2)] = "q";
                            appended.push_back(row);
                        }
                    }
                    if (!appended.empty()) {
                        step.InsertRows(rows, RecordGrid::RowBlock(appended));
                        model.insert(model.end(), appended.begin(), appended.end());
                        // Replaces text pasted into column 0 of the appended rows; in existing
                        // rows such text stays.
                        Renumber(model, static_cast<size_t>(rows));
                    }
                    break;
                }
                case 4: {  // a sort: some order of the rows
                    std::vector<int> order(static_cast<size_t>(rows));
                    for (int i = 0; i < rows; ++i) order[static_cast<size_t>(i)] = i;
                    std::shuffle(order.begin(), order.end(), random);
                    // On false the model is left alone, so the comparison below also requires the
                    // grid to be untouched.
                    if (!step.Reorder(order))
                        break;
                    Rows sorted;
                    for (int from : order) sorted.push_back(model[static_cast<size_t>(from)]);
                    model = sorted;
                    Renumber(model, 0);
                    break;
                }
            }
            ASSERT_EQ(Snapshot(grid), model) << "round " << round << " op " << op;
            // An empty step adds no undo entry, so storing a state for it would shift all later
            // pairs.
            if (step.Empty())
                continue;
            history.Push(std::move(step));
            states.push_back(model);
        }
        // Stops at 1 because each undo is compared with the state before it, which also keeps the
        // unsigned index from wrapping.
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(history.CanUndo());
            history.Undo();
            ASSERT_EQ(Snapshot(grid), states[i - 1]) << "round " << round << " undo to " << i - 1;
        }
        EXPECT_FALSE(history.CanUndo());
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(history.CanRedo());
            history.Redo();
            ASSERT_EQ(Snapshot(grid), states[i]) << "round " << round << " redo to " << i;
        }
        EXPECT_FALSE(history.CanRedo());
    }
}

}  // namespace
}  // namespace hetian
