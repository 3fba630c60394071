// What the real main window writes when something reaches it at an awkward
// moment: a close, a logoff or a command while the start-up question is up
// (the file held by another program) writes nothing and changes no row; an
// exception caught at an entry of the window saves the ledger with the text
// being typed, the editor left open.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "MainWindowKit.h"
#include "support/FakePorts.h"
#include "win32/MainWindow.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

// 数据.ini of two rows: "[数据]", "总数=2", "1=a1|…", "2=b1|…".
const std::string kCount = "\xD7\xDC\xCA\xFD=2\r\n";
const std::string kRows =
    "1=a1|a2|" + std::string(17, '|') + "\r\n2=b1|b2|" + std::string(17, '|') + "\r\n";
const std::string kStored = "[\xCA\xFD\xBE\xDD]\r\n" + kCount + kRows;

BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM param) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (std::wstring(name) != MainWindow::kClassName)
        return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

// This thread's main window, shown or not (while the start asks, it is not).
HWND OurMainWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(LedgerSafetyWindowTest, WhileTheStartAsksNoCloseLogoffOrCommandWritesOrChangesRows) {
    InitCommonControlsForTests();
    ProgramFolder folder(L"start-asks");
    ASSERT_TRUE(WriteFileBytes(folder.DataFile(), kStored));
    // Held without sharing, as another program may hold it: the start asks.
    HANDLE held = CreateFileW(folder.DataFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    testing::FakeMessages messages;
    testing::FakeShell shell;
    messages.choices = {0};  // 重试
    LRESULT mayEnd = FALSE;
    messages.onChoose = [&] {
        CloseHandle(held);  // the file can be written from here on
        HWND window = OurMainWindow();
        ASSERT_NE(window, nullptr);
        SendMessageW(window, WM_CLOSE, 0, 0);
        mayEnd = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        for (Id button : {kAddRowButton, kSaveButton, kRecalculateButton, kNextSkinButton}) {
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
        }
        PumpPending();
        EXPECT_EQ(ReadFileBytes(folder.DataFile()), kStored) << "nothing written while asked";
    };
    std::unique_ptr<MainWindow> window = OpenMainWindow(folder.Path(), messages, shell);
    ASSERT_NE(window, nullptr) << "the close did not end the start";
    EXPECT_EQ(mayEnd, TRUE) << "nothing to keep: the session may end";
    PumpPending();
    HWND grid = window->Control(kGrid);
    EXPECT_EQ(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(GridCell(grid, 1, 2), L"b2");
    EXPECT_EQ(messages.Taken().size(), 1u) << "the question alone";
    EXPECT_EQ(ReadFileBytes(folder.DataFile()), kStored);
    ASSERT_TRUE(CloseAsTheUserDoes(window));
    const std::string closed = ReadFileBytes(folder.DataFile());
    EXPECT_EQ(closed.rfind("[\xCA\xFD\xBE\xDD]\r\n" + kCount + kRows, 0), 0u) << closed;
}

// Throws where a port is called, as a fault deep inside an entry would.
class ThrowingShell : public testing::FakeShell {
  public:
    void Open(const Text&) override { throw std::runtime_error("the shell broke"); }
};
class ThrowingMessages : public testing::FakeMessages {
  public:
    void Inform(const Text&, const Text&) override { throw std::runtime_error("the box broke"); }
};

class GuardedFailureWindowTest : public ::testing::Test {
  protected:
    void Open(testing::FakeMessages& messages, testing::FakeShell& shell) {
        InitCommonControlsForTests();
        ASSERT_TRUE(WriteFileBytes(folder_.DataFile(), kStored));
        window_ = OpenMainWindow(folder_.Path(), messages, shell);
        ASSERT_NE(window_, nullptr);
        PumpPending();
    }
    HWND Grid() { return window_->Control(kGrid); }
    HWND Editor() { return window_->Control(kCellEditor); }
    // A double-click on row 1, column 2, and the text typed into the editor.
    void TypeIntoACell(const std::wstring& text) {
        RECT row{};
        row.left = LVIR_BOUNDS;
        SendMessageW(Grid(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        int x = 5;
        for (int c = 0; c < 2; ++c)
            x += static_cast<int>(SendMessageW(Grid(), LVM_GETCOLUMNWIDTH, c, 0));
        const LPARAM at = MAKELPARAM(x, (row.top + row.bottom) / 2);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            PostMessageW(Grid(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        PumpPending();
        ASSERT_TRUE(IsVisible(Editor()));
        for (wchar_t c : text) SendMessageW(Editor(), WM_CHAR, c, 0);
    }
    std::string Stored() { return ReadFileBytes(folder_.DataFile()); }

    ProgramFolder folder_{L"guarded-failure"};
    std::unique_ptr<MainWindow> window_;
};

TEST_F(GuardedFailureWindowTest, AnExceptionAtAnEntrySavesTheTypedTextAndTheEditorStaysOpen) {
    struct Case {
        const char* what;
        bool throwingShell;  // else the message box throws
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"a subclass (the link label)", true,
         [this] {
             SendMessageW(window_->Control(kFirstPromoLink), WM_LBUTTONDOWN, MK_LBUTTON, 0);
         }},
        {"the UI queue (the save's message)", false,
         [this] {
             // Straight to the window, as a click would come, without moving
             // the focus (which would commit the editor).
             SendMessageW(window_->Handle(), WM_COMMAND, MAKEWPARAM(kSaveButton, BN_CLICKED),
                          reinterpret_cast<LPARAM>(window_->Control(kSaveButton)));
         }},
    };
    for (const Case& c : cases) {
        ThrowingShell throwingShell;
        testing::FakeShell shell;
        ThrowingMessages throwingMessages;
        testing::FakeMessages messages;
        Open(c.throwingShell ? messages : throwingMessages,
             c.throwingShell ? throwingShell : shell);
        TypeIntoACell(L"typed");
        const std::string before = Stored();
        c.fail();
        ASSERT_TRUE(PumpUntil([&] { return Stored() != before; })) << c.what << ": not saved";
        EXPECT_NE(Stored().find("\r\n2=b1|typed|" + std::string(17, '|')), std::string::npos)
            << c.what << Stored();
        EXPECT_TRUE(IsVisible(Editor())) << c.what << ": the editor stays open";
        EXPECT_EQ(TextOf(Editor()), L"typed") << c.what;
        EXPECT_FALSE(window_->App().View().CanUndo()) << c.what << ": a save is no undo step";
        // Typing goes on; Enter makes the one undo step.
        SendMessageW(Editor(), WM_CHAR, L'2', 0);
        SendMessageW(Editor(), WM_KEYDOWN, VK_RETURN, 0);
        PumpPending();
        EXPECT_EQ(GridCell(Grid(), 1, 2), L"typed2") << c.what;
        ASSERT_TRUE(window_->App().View().CanUndo()) << c.what;
        window_->App().Undo();
        EXPECT_FALSE(window_->App().View().CanUndo()) << c.what << ": one step";
        EXPECT_EQ(GridCell(Grid(), 1, 2), L"b2") << c.what << ": from the text before";
        window_->App().Redo();
        ASSERT_TRUE(CloseAsTheUserDoes(window_));
        EXPECT_NE(Stored().find("\r\n2=b1|typed2|" + std::string(17, '|')), std::string::npos)
            << c.what;
    }
}

}  // namespace
}  // namespace hetian::win32
