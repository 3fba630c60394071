// The grid follows the window: outer width, outer height less 150, each held
// to 0..32627, the grid's left and top unchanged.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ledger/ResizeGrid.h"
#include "support/FakePorts.h"
#include "unit/LedgerFixture.h"

namespace hetian::testing {
namespace {

TEST(ResizeGridTest, GridTakesTheWindowsOuterSizeLessTheAllowance) {
    struct Case {
        int windowWidth, windowHeight;
        int gridWidth, gridHeight;
    };
    const std::vector<Case> cases = {
        {789, 683, 789, 533},  // the design size: wider and taller than the grid's own
        {1000, 800, 1000, 650},
        {400, 151, 400, 1},
        {400, 150, 400, 0},
        {400, 149, 400, 0},  // never a negative height
        {0, 0, 0, 0},
        {-20, -20, 0, 0},
        {32627, 32777, 32627, 32627},
        {32628, 32778, 32627, 32627},
        {INT_MAX, INT_MAX, 32627, 32627},
        {40000, 700, 32627, 550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowWidth << " x " << c.windowHeight);
        FakeControl window("", {50, 50, c.windowWidth, c.windowHeight});
        FakeGridView grid;
        grid.bounds = {1, 124, 775, 525};
        ResizeGrid(window, grid);
        EXPECT_EQ(grid.bounds, (Rect{1, 124, c.gridWidth, c.gridHeight}));
    }
}

TEST(ResizeGridTest, GridKeepsWhereverItsLeftAndTopAre) {
    FakeControl window("", {-8, -8, 1296, 1000});  // maximised: the frame off screen
    FakeGridView grid;
    grid.bounds = {7, 30, 10, 10};
    ResizeGrid(window, grid);
    EXPECT_EQ(grid.bounds, (Rect{7, 30, 1296, 850}));
}

class ResizeGridLedgerTest : public LedgerFixture {};

TEST_F(ResizeGridLedgerTest, WindowSizeChangeResizesTheGrid) {
    window_.SetBounds({50, 50, 1000, 800});
    Start().OnWindowResized();
    EXPECT_EQ(grid_.bounds, (Rect{1, 124, 1000, 650}));
}

}  // namespace
}  // namespace hetian::testing
