// The grid's scroll bars in a skin: the arrow buttons in the skin's button
// face, and still so after the grid has scrolled (the system draws a moved
// thumb at once, in its own colours; the engine paints over it again).
// Without a skin they are the system's.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "skin/format/SkinFormat.h"
#include "win32/MainWindow.h"
#include "win32/Win32Skins.h"
#include "support/FakePorts.h"
#include "WindowTestKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

class ScrollBarsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCommonControlsForTests();
        MainWindowOptions options;
        options.programFolder = folder_.Path();
        options.messages = &messages_;
        options.shell = &shell_;
        window_ = MainWindow::Create(GetModuleHandleW(nullptr), options);
        ASSERT_NE(window_, nullptr);
        grid_ = window_->Control(kGrid);
        ShowWindow(window_->Handle(), SW_SHOWNOACTIVATE);
        for (int i = 0; i < 40; ++i) SendMessageW(window_->Control(kAddRowButton), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return SendMessageW(grid_, LVM_GETITEMCOUNT, 0, 0) == 40; }));
        UpdateWindow(window_->Handle());
        PumpPending();
    }
    void TearDown() override { window_.reset(); }

    COLORREF ButtonFaceOf(int skin) {
        ResourceSkinCatalogue catalogue(GetModuleHandleW(nullptr));
        const std::string_view bytes = catalogue.Skin(skin);
        SkinLook look;
        EXPECT_EQ(ParseSkin(bytes.data(), bytes.size(), look), SkinParseError::None);
        const SkinColour c = look.Colour(SkinRole::ButtonFace);
        return RGB(c.r, c.g, c.b);
    }
    // A pixel of the vertical scroll bar, `fromBottom` pixels above its
    // bottom and 2 right of its left edge (inside the down arrow's border).
    COLORREF DownArrowPixel() {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetScrollBarInfo(grid_, OBJID_VSCROLL, &info));
        RECT outer{};
        GetWindowRect(grid_, &outer);
        HDC dc = GetWindowDC(grid_);
        const COLORREF pixel = GetPixel(dc, info.rcScrollBar.left - outer.left + 2,
                                        info.rcScrollBar.bottom - outer.top - 3);
        ReleaseDC(grid_, dc);
        return pixel;
    }
    void Click(Id id, int times) {
        for (int i = 0; i < times; ++i) SendMessageW(window_->Control(id), BM_CLICK, 0, 0);
        PumpPending();
    }

    ProgramFolder folder_{L"scrollbars"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
    HWND grid_ = nullptr;
};

TEST_F(ScrollBarsWindowTest, ArrowsWearTheSkinsButtonFaceAlsoAfterScrolling) {
    const COLORREF system = DownArrowPixel();
    for (int skin : {1, 23}) {
        SCOPED_TRACE(::testing::Message() << "skin " << skin);
        Click(kNextSkinButton, skin == 1 ? 1 : 22);
        EXPECT_EQ(DownArrowPixel(), ButtonFaceOf(skin));
        EXPECT_NE(DownArrowPixel(), system);
        SendMessageW(grid_, WM_VSCROLL, SB_PAGEDOWN, 0);
        PumpPending();
        ASSERT_GT(GetScrollPos(grid_, SB_VERT), 0) << "the grid scrolled";
        EXPECT_EQ(DownArrowPixel(), ButtonFaceOf(skin)) << "painted again after the scroll";
        SendMessageW(grid_, WM_VSCROLL, SB_TOP, 0);
        PumpPending();
    }
}

}  // namespace
}  // namespace hetian::win32
