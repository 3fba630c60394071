// The title bar in a skin: the engine paints it in the skin's colours (one
// for the active window, another for an inactive one), tests the pointer
// against its own three buttons, carries out their clicks only when the
// button goes up over them, and leaves the double-click on the bar to the
// system (maximise). Without a skin the system draws it.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "skin/format/SkinFormat.h"
#include "win32/MainWindow.h"
#include "win32/Win32Skins.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

class TitleBarWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        hwnd_ = window_->Handle();
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd_);
        PumpPending();
    }
    void TearDown() override { window_.reset(); }

    void PutOnSkin1() {
        SendMessageW(window_->Control(kNextSkinButton), BM_CLICK, 0, 0);
        PumpPending();
    }
    COLORREF Accent1() {
        ResourceSkinCatalogue catalogue(GetModuleHandleW(nullptr));
        const std::string_view bytes = catalogue.Skin(1);
        SkinLook look;
        EXPECT_EQ(ParseSkin(bytes.data(), bytes.size(), look), SkinParseError::None);
        const SkinColour c = look.Colour(SkinRole::Accent);
        return RGB(c.r, c.g, c.b);
    }
    // The middle row of the title bar, in screen coordinates.
    int BarY() {
        RECT outer{}, client{};
        GetWindowRect(hwnd_, &outer);
        GetClientRect(hwnd_, &client);
        POINT origin{0, 0};
        ClientToScreen(hwnd_, &origin);
        return (outer.top + origin.y) / 2;
    }
    // The pixel of the window at a screen point (read from the window's DC).
    COLORREF PixelAt(int x, int y) {
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        HDC dc = GetWindowDC(hwnd_);
        const COLORREF pixel = GetPixel(dc, x - outer.left, y - outer.top);
        ReleaseDC(hwnd_, dc);
        return pixel;
    }
    LRESULT HitTest(int x, int y) { return SendMessageW(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }
    // The screen x of the middle of the span of the bar's middle row that
    // tests as `code`; -1 when none does.
    int CentreOf(LRESULT code) {
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        const int y = BarY();
        int first = -1, last = -1;
        for (int x = outer.right - 1; x > outer.right - 120; --x) {
            if (HitTest(x, y) == code) {
                last = last < 0 ? x : last;
                first = x;
            }
        }
        return first < 0 ? -1 : (first + last) / 2;
    }
    void PressAt(int x, int y, LRESULT code) {
        SendMessageW(hwnd_, WM_NCLBUTTONDOWN, code, MAKELPARAM(x, y));
    }
    void ReleaseAt(int x, int y) {
        POINT p{x, y};
        ScreenToClient(hwnd_, &p);
        SendMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        PumpPending();
    }

    ProgramFolder folder_{L"titlebar"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
    HWND hwnd_ = nullptr;
};

TEST_F(TitleBarWindowTest, SkinColoursTheBarActiveAndInactive) {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const int x = outer.right - 150, y = BarY();
    EXPECT_NE(PixelAt(x, y), Accent1()) << "the system's bar without a skin";
    PutOnSkin1();
    SendMessageW(hwnd_, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(PixelAt(x, y), Accent1());
    SendMessageW(hwnd_, WM_NCACTIVATE, FALSE, 0);
    const COLORREF inactive = PixelAt(x, y);
    EXPECT_NE(inactive, Accent1()) << "an inactive window's bar has its own colour";
    // The frame too: the left frame's middle.
    EXPECT_EQ(PixelAt(outer.left + 1, (outer.top + outer.bottom) / 2), inactive);
}

TEST_F(TitleBarWindowTest, ButtonsAreFoundRightToLeftCloseMaximiseMinimise) {
    PutOnSkin1();
    const int close = CentreOf(HTCLOSE), maximise = CentreOf(HTMAXBUTTON),
              minimise = CentreOf(HTMINBUTTON);
    ASSERT_GT(close, 0);
    ASSERT_GT(maximise, 0);
    ASSERT_GT(minimise, 0);
    EXPECT_LT(maximise, close);
    EXPECT_LT(minimise, maximise);
    EXPECT_EQ(HitTest(close - 60 - (close - minimise), BarY()), HTCAPTION);
}

TEST_F(TitleBarWindowTest, CloseButtonClosesOnlyWhenReleasedOverIt) {
    PutOnSkin1();
    const int x = CentreOf(HTCLOSE), y = BarY();
    ASSERT_GT(x, 0);
    const COLORREF before = PixelAt(x - 5, y - 4);
    PressAt(x, y, HTCLOSE);
    EXPECT_NE(PixelAt(x - 5, y - 4), before) << "held down, the button looks pressed";
    EXPECT_EQ(GetCapture(), hwnd_);
    // Released away from it: nothing happens, the button looks as before.
    ReleaseAt(x - 200, y + 100);
    EXPECT_TRUE(window_->Alive());
    EXPECT_EQ(PixelAt(x - 5, y - 4), before);
    // Released over it: the window closes as its close box does.
    PressAt(x, y, HTCLOSE);
    ReleaseAt(x, y);
    EXPECT_TRUE(PumpUntil([&] { return !window_->Alive(); }));
}

TEST_F(TitleBarWindowTest, PointerOverAButtonLightsItUp) {
    PutOnSkin1();
    const int x = CentreOf(HTMINBUTTON), y = BarY();
    ASSERT_GT(x, 0);
    const COLORREF before = PixelAt(x - 5, y - 4);
    SendMessageW(hwnd_, WM_NCMOUSEMOVE, HTMINBUTTON, MAKELPARAM(x, y));
    EXPECT_NE(PixelAt(x - 5, y - 4), before);
    SendMessageW(hwnd_, WM_NCMOUSELEAVE, 0, 0);
    EXPECT_EQ(PixelAt(x - 5, y - 4), before);
}

TEST_F(TitleBarWindowTest, DoubleClickOnTheBarMaximises) {
    PutOnSkin1();
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    SendMessageW(hwnd_, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(outer.left + 200, BarY()));
    PumpPending();
    EXPECT_TRUE(IsZoomed(hwnd_));
    // The maximise button restores.
    const int x = CentreOf(HTMAXBUTTON), y = BarY();
    ASSERT_GT(x, 0);
    PressAt(x, y, HTMAXBUTTON);
    ReleaseAt(x, y);
    EXPECT_FALSE(IsZoomed(hwnd_));
}

TEST_F(TitleBarWindowTest, TitleReadsInEverySkinActiveAndInactive) {
    // The bar's colour, and the title's ink: of the pixels over the title
    // the one farthest from the bar's colour (the text's own colour; the
    // others are its smoothed edges).
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    auto farthest = [&](COLORREF bar) {
        double best = 1.0;
        for (int y = outer.top + 4; y < origin.y - 2; ++y)
            for (int x = outer.left + 24; x < outer.left + 200; ++x) {
                const COLORREF p = PixelAt(x, y);
                best = std::max(
                    best,
                    ContrastRatio(SkinColour{GetRValue(p), GetGValue(p), GetBValue(p)},
                                  SkinColour{GetRValue(bar), GetGValue(bar), GetBValue(bar)}));
            }
        return best;
    };
    for (int n = 1; n <= 33; ++n) {
        SendMessageW(window_->Control(kNextSkinButton), BM_CLICK, 0, 0);
        PumpPending();
        for (BOOL active : {TRUE, FALSE}) {
            SCOPED_TRACE(::testing::Message()
                         << "skin " << n << (active ? " active" : " inactive"));
            SendMessageW(hwnd_, WM_NCACTIVATE, active, 0);
            const COLORREF bar = PixelAt(outer.right - 150, BarY());
            EXPECT_GE(farthest(bar), 4.5);
        }
    }
}

}  // namespace
}  // namespace hetian::win32
