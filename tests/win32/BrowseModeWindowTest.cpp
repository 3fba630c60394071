// Browse mode through the real window: a double-click (the mouse's messages,
// posted to the list view) on a row hands the shell port exactly the address
// that may be opened, or shows why nothing was opened: a cell that is not an
// address, an address of 5,000 characters. The shell is a recording fake here;
// ShellBrowserTest takes the real shell's part.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainWindowKit.h"
#include "core/Texts.h"
#include "support/FakePorts.h"
#include "win32/MainWindow.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

class BrowseModeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        SendMessageW(Control(kBrowseModeRadio), BM_CLICK, 0, 0);
        PumpPending();
    }
    void TearDown() override { window_.reset(); }

    HWND Control(Id id) { return window_->Control(id); }
    int RowCount() {
        return static_cast<int>(SendMessageW(Control(kGrid), LVM_GETITEMCOUNT, 0, 0));
    }
    // A row whose column 3 holds the address, added with the real button.
    int AddRow(const Text& address) {
        const int before = RowCount();
        SendMessageW(Control(kAddRowButton), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return RowCount() == before + 1; }));
        TypeIntoCell(*window_, before, 3, address);
        return before;
    }
    // Down, up, double-click, up on the row, in column 2.
    void DoubleClickRow(int row) {
        RECT rect{};
        rect.left = LVIR_BOUNDS;
        SendMessageW(Control(kGrid), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rect));
        const int x = static_cast<int>(SendMessageW(Control(kGrid), LVM_GETCOLUMNWIDTH, 0, 0)) +
                      static_cast<int>(SendMessageW(Control(kGrid), LVM_GETCOLUMNWIDTH, 1, 0)) + 5;
        const LPARAM at = MAKELPARAM(x, (rect.top + rect.bottom) / 2);
        PostMessageW(Control(kGrid), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(Control(kGrid), WM_LBUTTONUP, 0, at);
        PostMessageW(Control(kGrid), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(Control(kGrid), WM_LBUTTONUP, 0, at);
        PumpPending();
    }

    ProgramFolder folder_{L"browse"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(BrowseModeWindowTest, OpensWhatMayBeOpenedAndSaysWhyNot) {
    const int chinese = AddRow("https://zh.wikipedia.org/wiki/\xD6\xD0\xCE\xC4");  // 中文
    const int environment = AddRow("https://evil.example/?u=%USERNAME%&t=%TEMP%");
    const int port = AddRow("localhost:8080");
    const int program = AddRow("C:\\Windows\\notepad.exe");
    const int tooLong = AddRow("https://example.com/" + std::string(4980, 'a'));

    DoubleClickRow(chinese);
    DoubleClickRow(environment);
    DoubleClickRow(port);
    EXPECT_EQ(shell_.opened,
              (std::vector<Text>{"https://zh.wikipedia.org/wiki/%E4%B8%AD%E6%96%87",
                                 "https://evil.example/?u=%25USERNAME%25&t=%25TEMP%25",
                                 "http://localhost:8080"}));
    EXPECT_TRUE(messages_.Taken().empty());

    DoubleClickRow(program);
    DoubleClickRow(tooLong);
    EXPECT_EQ(shell_.opened.size(), 3u) << "nothing more was opened";
    const std::vector<testing::FakeMessages::Shown> shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, texts::kNotAnAddressText);
    EXPECT_EQ(shown[1].text, Text(texts::kAddressTooLongText) + "800" + texts::kAddressTooLongEnd);
    for (const testing::FakeMessages::Shown& message : shown) {
        EXPECT_EQ(message.kind, "inform");
        EXPECT_EQ(message.caption, texts::kBrowseModeCaption);
    }
    EXPECT_TRUE(window_->Alive());
}

}  // namespace
}  // namespace hetian::win32
