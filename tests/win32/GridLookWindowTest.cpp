// The grid's rows have no image: the row-height image list is never drawn,
// so a dark skin shows no white line at the left of each row.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "win32/MainWindow.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

class GridLookWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        grid_ = window_->Control(kGrid);
        for (int i = 0; i < 3; ++i) SendMessageW(window_->Control(kAddRowButton), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return SendMessageW(grid_, LVM_GETITEMCOUNT, 0, 0) == 3; }));
    }

    ProgramFolder folder_{L"gridlook"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
    HWND grid_ = nullptr;
};

TEST_F(GridLookWindowTest, RowsHaveNoImage) {
    for (int row = 0; row < 3; ++row) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iImage = 0;  // what an unanswered question leaves
        ASSERT_TRUE(SendMessageW(grid_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.iImage, I_IMAGENONE) << row;
    }
}

}  // namespace
}  // namespace hetian::win32
