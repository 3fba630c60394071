// No GDI or USER object is left behind by what a user repeats all day: skin
// changes, the cell editor opened and closed, the usage panel shown and
// hidden. Counted through the free room of the handle tables (HandleCounter.h),
// after one warm-up round, so that objects made once and kept for the
// program's life (the row-height images, the fonts, the engine's first
// themes) are in both counts.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "HandleCounter.h"
#include "MainWindowKit.h"
#include "support/FakePorts.h"
#include "win32/MainWindow.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

TEST(HandleCounterTest, ACountSeesEveryObjectLeftBehind) {
    // The counter itself must be able to fail: three brushes and two menus
    // kept between two counts show as exactly that.
    const HandleRoom before = MeasureHandleRoom();
    HBRUSH kept[3];
    for (HBRUSH& brush : kept) brush = CreateSolidBrush(RGB(1, 2, 3));
    HMENU menus[2] = {CreatePopupMenu(), CreatePopupMenu()};
    const HandleRoom during = MeasureHandleRoom();
    for (HBRUSH brush : kept) DeleteObject(brush);
    for (HMENU menu : menus) DestroyMenu(menu);
    const HandleRoom after = MeasureHandleRoom();

    EXPECT_EQ(before.gdi - during.gdi, 3u);
    EXPECT_EQ(before.user - during.user, 2u);
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.user, before.user);
}

class HandleCountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_->Handle(), SW_SHOWNOACTIVATE);
        PumpPending();
    }
    void TearDown() override { window_.reset(); }

    HWND Control(Id id) { return window_->Control(id); }
    // A click, then whatever it left waiting (repaints), without waiting for
    // more: the click's work is done inside the sent message.
    void Click(Id id) {
        SendMessageW(Control(id), BM_CLICK, 0, 0);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    // One round of the editor: a double-click on row 0's 网站名称, Enter.
    void EditOnce() {
        HWND grid = Control(kGrid);
        RECT cell{};
        cell.top = 2;  // the sub-item
        cell.left = LVIR_BOUNDS;
        SendMessageW(grid, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
        const LPARAM at = MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2);
        PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(grid, WM_LBUTTONUP, 0, at);
        PostMessageW(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PumpUntil([&] { return IsVisible(Control(kCellEditor)); });
        PostMessageW(Control(kCellEditor), WM_KEYDOWN, VK_RETURN, 1);
        PumpUntil([&] { return !IsVisible(Control(kCellEditor)); });
    }

    ProgramFolder folder_{L"handles"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

// Seven rounds of the 33 skins (231 changes), so that the skin in force and
// the two the engine keeps after it are the same at both counts.
TEST_F(HandleCountTest, SkinChangesLeaveNoObjectBehind) {
    constexpr int kSkins = 33;
    for (int i = 0; i < kSkins; ++i) Click(kNextSkinButton);
    const HandleRoom before = MeasureHandleRoom();
    for (int i = 0; i < 7 * kSkins; ++i) Click(kNextSkinButton);
    const HandleRoom after = MeasureHandleRoom();
    EXPECT_EQ(after.gdi, before.gdi) << "GDI objects left behind";
    EXPECT_EQ(after.user, before.user) << "USER objects left behind";
}

TEST_F(HandleCountTest, TheCellEditorAndTheUsagePanelLeaveNoObjectBehind) {
    Click(kAddRowButton);
    ASSERT_TRUE(PumpUntil([&] { return window_->App().View().RowCount() == 1; }));
    EditOnce();
    Click(kInstructionsButton);
    Click(kInstructionsButton);
    ASSERT_FALSE(IsVisible(Control(kCellEditor)));
    const HandleRoom before = MeasureHandleRoom();
    for (int i = 0; i < 50; ++i) {
        EditOnce();
        Click(kInstructionsButton);
        Click(kInstructionsButton);
    }
    const HandleRoom after = MeasureHandleRoom();
    EXPECT_FALSE(IsVisible(Control(kInstructionsPanel)));
    EXPECT_EQ(after.gdi, before.gdi) << "GDI objects left behind";
    EXPECT_EQ(after.user, before.user) << "USER objects left behind";
}

}  // namespace
}  // namespace hetian::win32
