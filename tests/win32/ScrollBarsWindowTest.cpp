// The grid's scroll bars in a skin: the arrow buttons in the skin's button
// face, and still so after a scroll by the bar, the wheel or the keys (the
// system draws the bar again at once, in its own colours, also when the
// position stays where it was; the engine paints over it again).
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
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

class ScrollBarsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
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

// Each scroll starts at the top or at the end of the list. At the end the
// position does not move, yet the system draws the bar again (it sets the
// position, then clamps it back): the skin's bar goes on all the same.
struct ScrollCase {
    const char* name;
    bool atEnd;  // the last row in view, or the first
    UINT message;
    WPARAM wParam;
    bool moves;
};

const ScrollCase kScrolls[] = {
    {"page down on the bar", false, WM_VSCROLL, SB_PAGEDOWN, true},
    {"page down on the bar at the end", true, WM_VSCROLL, SB_PAGEDOWN, false},
    {"down arrow at the end", true, WM_VSCROLL, SB_LINEDOWN, false},
    {"wheel down", false, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), true},
    {"wheel down at the end", true, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
     false},
    // The current cell is the last row: Page Down brings it into view.
    {"Page Down key", false, WM_KEYDOWN, VK_NEXT, true},
    {"Page Down key at the end", true, WM_KEYDOWN, VK_NEXT, false},
};

TEST_F(ScrollBarsWindowTest, ArrowsWearTheSkinsButtonFaceAlsoAfterScrolling) {
    const COLORREF system = DownArrowPixel();
    RECT grid{};
    GetWindowRect(grid_, &grid);
    const LPARAM inGrid = MAKELPARAM((grid.left + grid.right) / 2, (grid.top + grid.bottom) / 2);
    for (int skin : {1, 23}) {
        SCOPED_TRACE(::testing::Message() << "skin " << skin);
        Click(kNextSkinButton, skin == 1 ? 1 : 22);
        EXPECT_EQ(DownArrowPixel(), ButtonFaceOf(skin));
        EXPECT_NE(DownArrowPixel(), system);
        for (const ScrollCase& scroll : kScrolls) {
            SCOPED_TRACE(scroll.name);
            // (The list view has no SB_TOP nor SB_BOTTOM under Wine.)
            const LRESULT rows = SendMessageW(grid_, LVM_GETITEMCOUNT, 0, 0);
            SendMessageW(grid_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(scroll.atEnd ? rows - 1 : 0),
                         FALSE);
            PumpPending();
            const int before = GetScrollPos(grid_, SB_VERT);
            SendMessageW(grid_, scroll.message, scroll.wParam,
                         scroll.message == WM_MOUSEWHEEL ? inGrid : 0);
            PumpPending();
            ASSERT_EQ(GetScrollPos(grid_, SB_VERT) != before, scroll.moves)
                << "the grid scrolled (or stayed at the end)";
            EXPECT_EQ(DownArrowPixel(), ButtonFaceOf(skin)) << "painted again after the scroll";
        }
    }
}

}  // namespace
}  // namespace hetian::win32
