// A skin change paints the window once it is dressed: no control paints
// while the engine is still giving controls their fonts and colours, and no
// control but the pressed button paints twice, so the screen never shows a
// half-dressed window (new background, old buttons, captions missing).
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "win32/MainWindow.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

constexpr UINT_PTR kCountSubclass = 0x5EED;

// WM_PAINT of each window, counted by a subclass of the test's own (it sees
// each message however it is delivered), and the order of paints and of the
// messages that dress a control.
std::map<HWND, int> g_paints;
int g_events = 0;
int g_lastDress = -1;
int g_firstPaint = -1;

bool Dresses(UINT message) {
    switch (message) {
        case WM_SETFONT:
        case LVM_SETBKCOLOR:
        case LVM_SETTEXTCOLOR:
        case LVM_SETTEXTBKCOLOR:
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK CountPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
    if (message == WM_PAINT) {
        ++g_paints[hwnd];
        if (g_firstPaint < 0)
            g_firstPaint = g_events;
        ++g_events;
    } else if (Dresses(message)) {
        g_lastDress = g_events++;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, CountPaints, kCountSubclass);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

BOOL CALLBACK Watch(HWND hwnd, LPARAM) {
    // Put on top of every other subclass (the engine's paints its controls
    // without passing WM_PAINT on).
    RemoveWindowSubclass(hwnd, CountPaints, kCountSubclass);
    SetWindowSubclass(hwnd, CountPaints, kCountSubclass, 0);
    return TRUE;
}

class SkinPaintWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_->Handle(), SW_SHOWNOACTIVATE);
        UpdateWindow(window_->Handle());
        PumpPending();
    }
    void TearDown() override {
        window_.reset();
        g_paints.clear();
    }

    ProgramFolder folder_{L"skinpaint"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(SkinPaintWindowTest, EachSkinChangePaintsEveryControlOnce) {
    // The first click dresses the window (the engine's subclasses come on
    // top of the count's); then from skin to skin, light and dark.
    SendMessageW(window_->Control(kNextSkinButton), BM_CLICK, 0, 0);
    PumpPending();
    for (int click = 2; click <= 24; ++click) {
        SCOPED_TRACE(::testing::Message() << "click " << click);
        // Watched anew each time: the engine subclasses the windows too.
        EnumChildWindows(window_->Handle(), Watch, 0);
        HWND button = window_->Control(kNextSkinButton);
        // The press as a click makes it: the button shows itself pressed.
        SendMessageW(button, BM_SETSTATE, TRUE, 0);
        UpdateWindow(button);
        PumpPending();  // every paint of before the click is over
        g_paints.clear();
        g_events = 0;
        g_lastDress = g_firstPaint = -1;
        SendMessageW(window_->Handle(), WM_COMMAND, MAKEWPARAM(kNextSkinButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        PumpPending();
        ASSERT_GE(g_lastDress, 0) << "the controls were dressed";
        EXPECT_GT(g_firstPaint, g_lastDress) << "a control painted before all were dressed";
        for (const auto& [hwnd, count] : g_paints) {
            // The clicked button also repaints for its own pressed state,
            // whose paint can come after the skin's one redraw on a busy
            // machine: that second paint is the button's, not the change's.
            const int allowed = hwnd == button ? 2 : 1;
            EXPECT_LE(count, allowed) << "control " << GetDlgCtrlID(hwnd);
        }
        EXPECT_GE(g_paints[window_->Control(kAddRowButton)], 1) << "the buttons are repainted";
    }
}

}  // namespace
}  // namespace hetian::win32
