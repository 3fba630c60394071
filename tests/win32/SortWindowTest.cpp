// A click on a column's header in the real window (the list view's
// LVN_COLUMNCLICK): the rows sorted, the header's arrow on that column (up,
// then down on the second click), and the arrow gone once an undo takes the
// sort back.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/FakePorts.h"
#include "win32/GridMenu.h"
#include "win32/MainWindow.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace testkit;

class SortWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { window_.reset(); }
    HWND Grid() { return window_->Control(control::kGrid); }
    void ClickHeader(int column) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = Grid();
        click.hdr.idFrom = control::kGrid;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        SendMessageW(window_->Handle(), WM_NOTIFY, control::kGrid,
                     reinterpret_cast<LPARAM>(&click));
        PumpPending();
    }
    // HDF_SORTUP, HDF_SORTDOWN or 0 for the header item of the column.
    int Arrow(int column) {
        HWND header = reinterpret_cast<HWND>(SendMessageW(Grid(), LVM_GETHEADER, 0, 0));
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }

    ProgramFolder folder_{L"sort"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(SortWindowTest, AHeaderClickSortsAndShowsTheArrowUntilAnUndo) {
    const char* amounts[] = {"30", "5", "100"};
    for (int r = 0; r < 3; ++r) {
        SendMessageW(window_->Control(control::kAddRowButton), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return window_->App().View().RowCount() == r + 1; }));
        TypeIntoCell(*window_, r, 6, amounts[r]);
    }
    const LedgerView& grid = window_->App().View();
    ClickHeader(6);
    EXPECT_EQ(grid.Cell(0, 6), "5");
    EXPECT_EQ(grid.Cell(2, 6), "100");
    EXPECT_EQ(grid.Cell(0, 0), "1");
    EXPECT_EQ(Arrow(6), HDF_SORTUP);
    EXPECT_EQ(Arrow(2), 0);
    ClickHeader(6);
    EXPECT_EQ(grid.Cell(0, 6), "100");
    EXPECT_EQ(Arrow(6), HDF_SORTDOWN);
    ClickHeader(2);
    EXPECT_EQ(Arrow(6), 0);
    EXPECT_EQ(Arrow(2), HDF_SORTUP);
    SendMessageW(window_->Handle(), WM_COMMAND, grid_command::kUndo, 0);
    PumpPending();
    EXPECT_EQ(Arrow(2), 0) << "the undo took the sort back";
    EXPECT_EQ(grid.Cell(0, 6), "100");  // the order before the last sort
}

}  // namespace
}  // namespace hetian::win32
