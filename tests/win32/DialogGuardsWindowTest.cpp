// The data commands' dialogs are entries from Windows like the main window:
// a find box whose find throws, and a backup list that throws while it fills
// itself, are written to the program's log (禾田账本.log), and the program
// goes on: the window answers, the next find finds, the backup list opens
// again. The fault is planted through DataDialogs::SetFaultForTests.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "MainWindowKit.h"
#include "win32/DataDialogs.h"
#include "win32/GridMenu.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

// A modal dialog runs its own message loop inside the command that opens
// it. A thread timer's WM_TIMER is dispatched by that loop too, so the
// timer's procedure is how a test looks at the dialog and answers it.
std::function<void(HWND dialog)> g_onDialog;
HWND g_owner = nullptr;

BOOL CALLBACK FindOwnedDialog(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770" && GetWindow(window, GW_OWNER) == g_owner) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog != nullptr && g_onDialog)
        g_onDialog(dialog);
}

class DialogGuardsWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (timer_ != 0)
            KillTimer(nullptr, timer_);
        g_onDialog = nullptr;
        if (window_) {
            EXPECT_TRUE(CloseAsTheUserDoes(window_));
        }
    }

    // Three rows whose 网站名称 are alpha, beta and gamma.
    void OpenOverThreeRows() {
        std::string file = "[\xCA\xFD\xBE\xDD]\r\n\xD7\xDC\xCA\xFD=3\r\n";  // [数据] 总数=3
        const char* sites[] = {"alpha", "beta", "gamma"};
        for (int r = 0; r < 3; ++r)
            file += std::to_string(r + 1) + "=2016-01-0" + std::to_string(r + 1) + "|" + sites[r] +
                    "|" + std::string(17, '|') + "\r\n";
        ASSERT_TRUE(WriteFileBytes(folder_.DataFile(), file));
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        ASSERT_EQ(RowCount(), 3);
        g_owner = window_->Handle();
    }
    HWND Control(Id id) { return window_->Control(id); }
    void Click(Id id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
    int RowCount() {
        return static_cast<int>(SendMessageW(Control(kGrid), LVM_GETITEMCOUNT, 0, 0));
    }
    int SelectedRow() {
        return static_cast<int>(
            SendMessageW(Control(kGrid), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    void Command(WORD id) { SendMessageW(window_->Handle(), WM_COMMAND, id, 0); }
    std::string Log() {
        return ReadFileBytes(folder_.Path() / std::filesystem::u8path("\xE7\xA6\xBE\xE7\x94\xB0"
                                                                      "\xE8\xB4\xA6\xE6\x9C\xAC"
                                                                      ".log"));  // 禾田账本.log
    }
    void WatchDialogs(std::function<void(HWND)> onDialog) {
        g_onDialog = std::move(onDialog);
        if (timer_ == 0)
            timer_ = SetTimer(nullptr, 0, 50, LookForDialog);
    }
    // The find box's text, as typed, and a press of 下一个.
    void FindFromTheBox(const wchar_t* needle) {
        HWND box = window_->Dialogs()->FindBox();
        SetDlgItemTextW(box, data_dialog::kFindEdit, needle);
        SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        PumpPending();
    }

    ProgramFolder folder_{L"dialog-guards"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
    UINT_PTR timer_ = 0;
};

TEST_F(DialogGuardsWindowTest, AFindThatThrowsIsLoggedAndTheNextFindFinds) {
    OpenOverThreeRows();
    Command(grid_command::kFind);
    HWND box = window_->Dialogs()->FindBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(IsWindowVisible(box));
    // The find throws when the box holds the planted needle.
    window_->Dialogs()->SetFaultForTests([box] {
        wchar_t text[32] = {};
        GetDlgItemTextW(box, data_dialog::kFindEdit, text, 32);
        if (std::wstring(text) == L"planted")
            throw std::runtime_error("planted fault");
    });

    FindFromTheBox(L"planted");
    ASSERT_TRUE(PumpUntil([&] {
        return Log().find("find box: planted fault") != std::string::npos;
    })) << Log();
    EXPECT_TRUE(window_->Alive());
    EXPECT_TRUE(IsWindowVisible(box)) << "the box stays for the next find";

    FindFromTheBox(L"gamma");
    EXPECT_EQ(SelectedRow(), 2) << "the next find finds";
    // F3 in the box (the message loop's turn) finds on, from gamma's row
    // round to beta's.
    SetDlgItemTextW(box, data_dialog::kFindEdit, L"beta");
    MSG f3{GetDlgItem(box, data_dialog::kFindEdit), WM_KEYDOWN, VK_F3, 1, 0, {0, 0}};
    EXPECT_TRUE(window_->PreTranslate(f3));
    EXPECT_EQ(SelectedRow(), 1);

    Click(kAddRowButton);
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 4; })) << "the window still answers";
}

TEST_F(DialogGuardsWindowTest, ABackupListThatThrowsIsLoggedEndsAndOpensAgain) {
    OpenOverThreeRows();
    // A save of a change replaces the file that was there: its backup is
    // the one to list.
    Click(kAddRowButton);
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 4; }));
    Click(kSaveButton);
    const std::filesystem::path backups = folder_.Path() / L"\u5907\u4efd";  // 备份
    ASSERT_TRUE(PumpUntil([&] {
        std::error_code ignored;
        return std::filesystem::is_directory(backups, ignored) &&
               !std::filesystem::is_empty(backups, ignored);
    }));
    ASSERT_TRUE(PumpUntil([&] { return !messages_.Taken().empty(); }));  // 保存完成
    const size_t told = messages_.Taken().size();

    window_->Dialogs()->SetFaultForTests([] { throw std::runtime_error("planted fault"); });
    // A list left standing empty would be seen here, and cancelled so that
    // the test goes on.
    bool leftStanding = false;
    WatchDialogs([&](HWND dialog) {
        leftStanding = true;
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(grid_command::kRestoreBackup);
    EXPECT_NE(Log().find("backup list: planted fault"), std::string::npos) << Log();
    EXPECT_FALSE(leftStanding) << "a list that could not be filled ends at once";
    EXPECT_EQ(RowCount(), 4) << "nothing restored";
    EXPECT_EQ(messages_.Taken().size(), told) << "nothing else said";

    // Without the fault the list opens with the backup in it; cancelled.
    window_->Dialogs()->SetFaultForTests(nullptr);
    int listed = -1;
    WatchDialogs([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, data_dialog::kBackupList);
        listed = list ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(grid_command::kRestoreBackup);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(RowCount(), 4);

    Click(kAddRowButton);
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 5; })) << "the window still answers";
}

}  // namespace
}  // namespace hetian::win32
