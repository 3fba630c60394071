// The data commands' dialogs over Win32: the common save and open dialogs
// for CSV files, the backup list (a modal dialog with a report list of time,
// rows and size), and the modeless find box (查找内容, 下一个, 上一个; F3 and
// Shift+F3 work in it too; "找不到" shows in it). The dialogs are made from
// an empty template and filled with controls when they start, so their
// texts come from the program's own GBK texts like every other caption.
// Both dialog procedures run their work guarded: an exception is written to
// the log and goes no further; a backup list that cannot be filled ends as
// if cancelled.
#pragma once

#include <windows.h>

#include <functional>

#include "core/Log.h"
#include "ledger/LedgerApp.h"
#include "ports/DataDialogPort.h"
#include "ports/ServicePorts.h"

namespace hetian::win32 {

class DataDialogs : public DataDialogPort {
  public:
    // `resetLayout` puts the window's layout back to the program's own;
    // `log` takes what the dialogs' guards stop (may be null).
    DataDialogs(HWND owner, MessagePort& messages, LogPort* log, std::function<void()> resetLayout)
        : owner_(owner), messages_(messages), log_(log), resetLayout_(std::move(resetLayout)) {}
    ~DataDialogs() override;
    // The find box calls the app's find; set once the app exists.
    void SetApp(LedgerApp* app) { app_ = app; }

    bool AskExportPath(const Text& defaultName, std::filesystem::path& path) override;
    bool AskImportPath(std::filesystem::path& path) override;
    int ChooseBackup(const std::vector<BackupChoice>& backups) override;
    void ShowFindBox(const Text& text) override;
    void TellNotFound(const Text& text) override;
    void ResetLayout() override {
        if (resetLayout_)
            resetLayout_();
    }

    // The message loop's turn: the find box's dialog keys (Tab, Enter, Esc)
    // and F3 / Shift+F3 in it. True when the message was used.
    bool PreTranslate(MSG& msg);
    HWND FindBox() const { return findBox_; }

    // Tests only: `fault` runs inside the guards, where the find box starts
    // a find and where the backup list fills itself; a test throws from it
    // to see what the guard does. The program sets none.
    void SetFaultForTests(std::function<void()> fault) { fault_ = std::move(fault); }

  private:
    static INT_PTR CALLBACK FindProc(HWND, UINT, WPARAM, LPARAM);
    static INT_PTR CALLBACK BackupProc(HWND, UINT, WPARAM, LPARAM);
    INT_PTR OnFindMessage(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
    void OnFindInit(HWND box);
    void OnFindCommand(int id, int code);
    void FindFromBox(bool forward);

    HWND owner_;
    MessagePort& messages_;
    LogPort* log_;
    std::function<void()> resetLayout_;
    std::function<void()> fault_;
    LedgerApp* app_ = nullptr;
    HWND findBox_ = nullptr;
};

// The control ids of the find box and the backup list, for tests that drive
// them with real input.
namespace data_dialog {
enum Id : int {
    kFindEdit = 200,
    kFindPrevious,
    kFindStatus,
    kFindLabel,
    kBackupList = 210,
};
}  // namespace data_dialog

}  // namespace hetian::win32
