// RowSelection: the current row as the selection notices leave it, checked
// against a plain row-by-row model of the selection.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "editor/RowSelection.h"

namespace hetian {
namespace {

// Each table case replays a list of selects and deselects on a fresh RowSelection and then looks
// only at First(), the lowest row still selected or -1 when there is none. Both ends of a range
// belong to it, so {4, 4} is one row and {6, 5} is empty. A separate test covers Clear, and a
// random one runs the same calls against a vector of flags to reach range shapes the table does
// not list.
struct Step {
    bool select;
    int first;
    int last;
};

struct SelectionCase {
    const char* what;
    std::vector<Step> steps;
    int first;  // the current row afterwards
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.what;
}

class RowSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(RowSelectionTest, FirstSelectedRow) {
    RowSelection selection;
    for (const Step& s : GetParam().steps) {
        if (s.select)
            selection.Select(s.first, s.last);
        else
            selection.Deselect(s.first, s.last);
    }
    EXPECT_EQ(selection.First(), GetParam().first);
}

constexpr bool kOn = true;
constexpr bool kOff = false;

// Several cases leave a gap and then remove the part before it, so a wrong split shows up in
// First(). Selecting 5..20 and removing 8..12 leaves 5..7 and 13..20; removing 0..7 then gives 13.
// The largest row used is 2147483646, one below the int maximum, so last + 1 still fits an int.
INSTANTIATE_TEST_SUITE_P(
    Table, RowSelectionTest,
    ::testing::Values(
        SelectionCase{"nothing selected", {}, -1}, SelectionCase{"one row", {{kOn, 4, 4}}, 4},
        // A click on another row: the old one goes, then the new one comes.
        SelectionCase{"click moves down", {{kOn, 2, 2}, {kOff, 2, 2}, {kOn, 7, 7}}, 7},
        SelectionCase{"click moves up", {{kOn, 7, 7}, {kOff, 7, 7}, {kOn, 2, 2}}, 2},
        SelectionCase{"ctrl-click adds a later row", {{kOn, 3, 3}, {kOn, 9, 9}}, 3},
        SelectionCase{"first of two unselected", {{kOn, 3, 3}, {kOn, 9, 9}, {kOff, 3, 3}}, 9},
        SelectionCase{"range", {{kOn, 5, 100000}}, 5},
        SelectionCase{"front of a range cut", {{kOn, 5, 20}, {kOff, 5, 9}}, 10},
        SelectionCase{"middle of a range cut, front stays", {{kOn, 5, 20}, {kOff, 8, 12}}, 5},
        SelectionCase{"middle cut, then front", {{kOn, 5, 20}, {kOff, 8, 12}, {kOff, 0, 7}}, 13},
        SelectionCase{"touching ranges merge", {{kOn, 0, 4}, {kOn, 5, 9}, {kOff, 0, 4}}, 5},
        SelectionCase{"overlapping ranges", {{kOn, 10, 20}, {kOn, 15, 30}, {kOff, 10, 25}}, 26},
        SelectionCase{
            "range over several", {{kOn, 2, 2}, {kOn, 6, 6}, {kOn, 0, 9}, {kOff, 0, 8}}, 9},
        SelectionCase{
            "everything unselected", {{kOn, 1, 3}, {kOn, 8, 9}, {kOff, 0, 2147483646}}, -1},
        SelectionCase{"unselecting what was never selected", {{kOn, 4, 4}, {kOff, 0, 3}}, 4},
        SelectionCase{"empty range", {{kOn, 6, 5}}, -1},
        SelectionCase{"negative rows are cut off", {{kOn, -3, 1}, {kOff, -9, 0}}, 1},
        SelectionCase{"last possible row", {{kOn, 2147483646, 2147483646}}, 2147483646}));

TEST(RowSelectionTest, ClearForgetsEveryRow) {
    RowSelection selection;
    selection.Select(3, 8);
    selection.Select(20, 20);
    // Row 12 is chosen above the cleared ones: if 3..8 had survived, First() would give 3
    // afterwards.
    selection.Clear();
    EXPECT_EQ(selection.First(), -1);
    selection.Select(12, 12);
    EXPECT_EQ(selection.First(), 12);
}

// Random selects and deselects of small ranges over 40 rows: after each step
// the first selected row is the one a row-by-row model gives.
TEST(RowSelectionTest, AgreesWithARowByRowModel) {
    constexpr int kRows = 40;
    // The fixed seed repeats the same sequence with the same standard library, so a reported run
    // and step can be reached again.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> row(0, kRows - 1);
    std::uniform_int_distribution<int> length(0, 6);
    for (int run = 0; run < 200; ++run) {
        RowSelection selection;
        std::vector<bool> model(kRows, false);
        for (int step = 0; step < 30; ++step) {
            const bool select = random() % 2 == 0;
            const int first = row(random);
            // The length is added to an inclusive start, so 0 gives one row. The cap keeps the
            // model's writes inside its 40 flags: 37 + 6 becomes 39.
            const int last = std::min(first + length(random), kRows - 1);
            if (select)
                selection.Select(first, last);
            else
                selection.Deselect(first, last);
            for (int r = first; r <= last; ++r) model[r] = select;

            int expected = -1;
            for (int r = 0; r < kRows && expected < 0; ++r) {
                if (model[r])
                    expected = r;
            }
            // A fatal check, because every later step would build on a selection that already
            // differs from the model.
            ASSERT_EQ(selection.First(), expected) << "run " << run << ", step " << step;
        }
    }
}

}  // namespace
}  // namespace hetian
