// The remembered layout on the real window: widths, order, place and the
// maximised state survive a close and a new start; the hidden column stays
// hidden; the reset gives the program's own layout; a first close with that
// own layout writes no [界面].
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GbkText.h"
#include "support/FakePorts.h"
#include "win32/MainWindow.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace testkit;

// Runs the real main window on one program folder kept for the whole test, so a second Open()
// starts from whatever the Close() before it left in the data file.
class LayoutWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { InitCommonControlsForTests(); }
    void TearDown() override { window_.reset(); }
    MainWindow& Open() {
        // Destroys the previous window before the next is built; assigning alone would build the
        // new one while the old still existed on the same folder.
        window_.reset();
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        EXPECT_NE(window_, nullptr);
        return *window_;
    }
    HWND Grid() { return window_->Control(control::kGrid); }
    void Close() { ASSERT_TRUE(CloseAsTheUserDoes(window_)); }
    std::string Stored() { return ReadFileBytes(folder_.DataFile()); }

    ProgramFolder folder_{L"layout"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    // Declared last, so it is destroyed before the folder and the fakes it was opened with.
    std::unique_ptr<MainWindow> window_;
};

TEST_F(LayoutWindowTest, WidthsOrderPlaceAndMaximisedComeBack) {
    Open();
    SendMessageW(Grid(), LVM_SETCOLUMNWIDTH, 2, 150);
    // Indexed by place from the left, each entry holding a column index. After the swap, place 1
    // shows column 4 and place 4 shows column 1.
    int order[RecordGrid::kColumns];
    for (int c = 0; c < RecordGrid::kColumns; ++c) order[c] = c;
    std::swap(order[1], order[4]);
    SendMessageW(Grid(), LVM_SETCOLUMNORDERARRAY, RecordGrid::kColumns,
                 reinterpret_cast<LPARAM>(order));
    // Sized before maximising, so 900 x 640 becomes the normal rectangle that is checked after the
    // second start.
    SetWindowPos(window_->Handle(), nullptr, 120, 90, 900, 640, SWP_NOZORDER);
    ShowWindow(window_->Handle(), SW_MAXIMIZE);
    PumpPending();
    Close();
    // The file's bytes are GBK, so the section name is converted before the search.
    EXPECT_NE(Stored().find(Utf8ToGbk("[界面]")), std::string::npos);

    Open();
    EXPECT_EQ(SendMessageW(Grid(), LVM_GETCOLUMNWIDTH, 2, 0), 150);
    EXPECT_EQ(SendMessageW(Grid(), LVM_GETCOLUMNWIDTH, 5, 0), 0);  // still hidden
    int back[RecordGrid::kColumns] = {};
    SendMessageW(Grid(), LVM_GETCOLUMNORDERARRAY, RecordGrid::kColumns,
                 reinterpret_cast<LPARAM>(back));
    EXPECT_EQ(back[1], 4);
    EXPECT_EQ(back[4], 1);
    // The remembered state wins over the command passed in; after the reset below, the same call
    // gives SW_SHOWNORMAL back.
    EXPECT_EQ(window_->ShowCommand(SW_SHOWNORMAL), SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_->Handle(), &placement);
    // rcNormalPosition is the restored rectangle even while a window is maximised, which
    // GetWindowRect would not give.
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 900);
    EXPECT_EQ(placement.rcNormalPosition.bottom - placement.rcNormalPosition.top, 640);

    // 恢复默认布局: the program's own widths, order and place.
    window_->App().ResetLayout();
    EXPECT_EQ(SendMessageW(Grid(), LVM_GETCOLUMNWIDTH, 2, 0), 60);
    SendMessageW(Grid(), LVM_GETCOLUMNORDERARRAY, RecordGrid::kColumns,
                 reinterpret_cast<LPARAM>(back));
    EXPECT_EQ(back[1], 1);
    RECT rect{};
    GetWindowRect(window_->Handle(), &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.right - rect.left, 789);
    EXPECT_EQ(window_->ShowCommand(SW_SHOWNORMAL), SW_SHOWNORMAL);
    Close();
}

TEST_F(LayoutWindowTest, AFirstCloseWithTheOwnLayoutWritesNoLayout) {
    Open();
    Close();
    EXPECT_EQ(Stored().find(Utf8ToGbk("[界面]")), std::string::npos);
}

}  // namespace
}  // namespace hetian::win32
