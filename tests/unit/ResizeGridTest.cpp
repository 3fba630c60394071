// The grid follows the window's client area: its right and bottom edges are
// the client area's, each extent held to 0..32627, its left and top unchanged.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ledger/ResizeGrid.h"
#include "support/FakePorts.h"
#include "unit/LedgerFixture.h"

namespace hetian::testing {
namespace {

TEST(ResizeGridTest, GridEndsWhereTheClientAreaEnds) {
    struct Case {
        int clientWidth, clientHeight;
        int gridWidth, gridHeight;
    };
    const std::vector<Case> cases = {
        {781, 655, 780, 531},  // the design size under Wine: the whole client area
        {1000, 800, 999, 676},
        {2, 125, 1, 1},
        {1, 124, 0, 0},
        {0, 100, 0, 0},  // never a negative extent
        {0, 0, 0, 0},
        {-20, -20, 0, 0},
        {32628, 32751, 32627, 32627},
        {32629, 32752, 32627, 32627},
        {INT_MAX, INT_MAX, 32627, 32627},
        {40000, 700, 32627, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clientWidth << " x " << c.clientHeight);
        FakeControl window("", {50, 50, 789, 683});
        window.client = {0, 0, c.clientWidth, c.clientHeight};
        FakeGridView grid;
        grid.bounds = {1, 124, 775, 525};
        ResizeGrid(window, grid);
        EXPECT_EQ(grid.bounds, (Rect{1, 124, c.gridWidth, c.gridHeight}));
    }
}

TEST(ResizeGridTest, TheOuterSizeIsNotWhatCounts) {
    // A frame of 8 and a title bar of 31: only the room inside them counts.
    FakeControl window("", {-8, -8, 1296, 1000});
    window.client = {0, 0, 1280, 961};
    FakeGridView grid;
    grid.bounds = {7, 30, 10, 10};
    ResizeGrid(window, grid);
    EXPECT_EQ(grid.bounds, (Rect{7, 30, 1273, 931}));
}

class ResizeGridLedgerTest : public LedgerFixture {};

TEST_F(ResizeGridLedgerTest, WindowSizeChangeResizesTheGrid) {
    window_.SetBounds({50, 50, 1000, 800});
    window_.client = {0, 0, 992, 769};
    Start().OnWindowResized();
    EXPECT_EQ(grid_.bounds, (Rect{1, 124, 991, 645}));
}

}  // namespace
}  // namespace hetian::testing
