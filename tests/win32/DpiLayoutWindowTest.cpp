// The main window at the screen's DPI, and after a move to a monitor of
// another DPI (WM_DPICHANGED): every control's rectangle is the design's
// (given at 96 DPI) times DPI / 96, the grid reaches the client area's right
// and bottom, the fonts and the column widths are scaled too. Run in the
// prefixes of 96, 120, 144 and 192 DPI (HETIAN_WINE_DPI, LogPixels).
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/Texts.h"
#include "win32/Dpi.h"
#include "win32/MainLayout.h"
#include "win32/MainWindow.h"
#include "win32/WindowFonts.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

// The DPI the test prefix was made with (96 when the variable is unset).
int PrefixDpi() {
    wchar_t value[16] = {};
    if (GetEnvironmentVariableW(L"HETIAN_WINE_DPI", value, 16) == 0)
        return kDesignDpi;
    return _wtoi(value);
}

class DpiLayoutWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { DeclareDpiAwareness(); }
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
    }
    HWND Control(Id id) { return window_->Control(id); }

    void ExpectLaidOutAt(int dpi) {
        SCOPED_TRACE(::testing::Message() << dpi << " DPI");
        HWND link = Control(kFirstPromoLink);
        // As tall as the link's underlined text needs (StripLookWindowTest
        // sees that it shows whole).
        const int linkLine = WindowFonts::LinkLineHeight(
            reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)));
        for (int i = 0; i < kLayoutCount; ++i) {
            const ControlLayout& layout = kLayout[i];
            if (layout.id == kCellEditor)
                continue;  // placed over a cell by its binding
            SCOPED_TRACE(layout.id);
            // Edges scaled: controls that touch at 96 DPI touch at every DPI.
            const int left = MulDiv(layout.left, dpi, 96), top = MulDiv(layout.top, dpi, 96);
            const Rect want{left, top, MulDiv(layout.left + layout.width, dpi, 96) - left,
                            MulDiv(layout.top + layout.height, dpi, 96) - top};
            const RECT got = RectIn(Control(layout.id));
            EXPECT_EQ(got.left, want.left);
            EXPECT_EQ(got.top, want.top);
            if (layout.id == kGrid) {
                RECT client{};
                GetClientRect(window_->Handle(), &client);
                EXPECT_EQ(got.right, client.right);
                EXPECT_EQ(got.bottom, client.bottom);
                continue;
            }
            EXPECT_EQ(got.right - got.left, want.width);
            EXPECT_EQ(got.bottom - got.top, layout.kind == ControlKind::LinkLabel
                                                ? std::max(want.height, linkLine)
                                                : want.height);
        }
        LOGFONTW bold{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(kPromoStrip), WM_GETFONT, 0, 0)),
                   sizeof bold, &bold);
        EXPECT_EQ(bold.lfHeight, -ScaleToDpi(16, dpi)) << "the strip's 16-pixel 宋体";
        for (int c = 0; c < RecordGrid::kColumns; ++c) {
            EXPECT_NEAR(SendMessageW(Control(kGrid), LVM_GETCOLUMNWIDTH, c, 0),
                        ScaleToDpi(texts::kColumns[c].width, dpi), 1)
                << "column " << c;
        }
        // The summary boxes still hold a whole line of digits.
        RECT box{};
        GetClientRect(Control(kIncomeBox), &box);
        EXPECT_LE(LineHeightOf(Control(kIncomeBox)), box.bottom);
    }

    ProgramFolder folder_{L"dpilayout"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(DpiLayoutWindowTest, WindowIsLaidOutAtTheScreensDpi) {
    const int dpi = DpiOf(window_->Handle());
    EXPECT_EQ(dpi, PrefixDpi()) << "the prefix's LogPixels reach the program";
    ExpectLaidOutAt(dpi);
    RECT outer{};
    GetWindowRect(window_->Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left,
              std::min(ScaleToDpi(kWindowWidth, dpi), GetSystemMetrics(SM_CXMAXTRACK)));
}

TEST_F(DpiLayoutWindowTest, WindowLaysItselfOutAgainWhenItsDpiChanges) {
    const int start = DpiOf(window_->Handle());
    for (int dpi : {144, 120, 192, start}) {
        RECT suggested{0, 0, ScaleToDpi(kWindowWidth, dpi), ScaleToDpi(kWindowHeight, dpi)};
        SendMessageW(window_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        ExpectLaidOutAt(dpi);
        RECT outer{};
        GetWindowRect(window_->Handle(), &outer);
        // The suggested size, where the screen has room for it (the system
        // holds a window to the screen, the window to its smallest size).
        if (suggested.right <= GetSystemMetrics(SM_CXMAXTRACK)) {
            EXPECT_EQ(outer.right - outer.left, suggested.right);
        }
    }
}

TEST_F(DpiLayoutWindowTest, EditorOpensOverTheDoubleClickedCell) {
    // Twelve rows; a double-click on row 10, column 2 (edit mode).
    HWND grid = Control(kGrid);
    for (int i = 0; i < 12; ++i) SendMessageW(Control(kAddRowButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0) == 12; }));
    RECT cell{};
    cell.top = 2;
    cell.left = LVIR_BOUNDS;
    SendMessageW(grid, LVM_GETSUBITEMRECT, 10, reinterpret_cast<LPARAM>(&cell));
    const LPARAM at = MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2);
    PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(grid, WM_LBUTTONUP, 0, at);
    PostMessageW(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(grid, WM_LBUTTONUP, 0, at);
    PumpPending();
    HWND editor = Control(kCellEditor);
    ASSERT_TRUE(IsVisible(editor));
    // The editor's middle lies inside the cell, in the main window's coordinates.
    MapWindowPoints(grid, window_->Handle(), reinterpret_cast<POINT*>(&cell), 2);
    const RECT box = RectIn(editor);
    const POINT middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    EXPECT_TRUE(PtInRect(&cell, middle)) << "editor at " << box.left << "," << box.top
                                         << ", cell at " << cell.left << "," << cell.top;
}

}  // namespace
}  // namespace hetian::win32
