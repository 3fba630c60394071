// The real main window as most window tests open it: over a program folder
// of the test's own, with the tests' message boxes and shell, so that no
// dialog blocks the run and no browser starts.
#pragma once

#include <filesystem>
#include <memory>

#include "core/GbkText.h"
#include "support/FakePorts.h"
#include "win32/MainWindow.h"
#include "WindowTestKit.h"

namespace hetian::win32::testkit {

inline std::unique_ptr<MainWindow> OpenMainWindow(const std::filesystem::path& folder,
                                                  testing::FakeMessages& messages,
                                                  testing::FakeShell& shell) {
    InitCommonControlsForTests();
    MainWindowOptions options;
    options.programFolder = folder;
    options.messages = &messages;
    options.shell = &shell;
    return MainWindow::Create(GetModuleHandleW(nullptr), options);
}

// Closes the window as the user does (WM_CLOSE, which saves) and waits until
// it is gone; false if it is still there after the wait.
inline bool CloseAsTheUserDoes(std::unique_ptr<MainWindow>& window) {
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    const bool gone = PumpUntil([&] { return !window->Alive(); });
    window.reset();
    return gone;
}

// The user types `text` (GBK) into the cell: it becomes current, F2 opens the
// editor on it, and Enter writes it and gives the keyboard back to the grid.
inline void TypeIntoCell(MainWindow& window, int row, int column, const Text& text) {
    window.App().GoToCell({row, column});
    window.App().EditCurrentCell();
    SetWindowTextW(window.Control(control::kCellEditor), GbkToWide(text).c_str());
    window.App().OnEditorEnterOrTab(CellEditor::kEnterKey, false);
}

}  // namespace hetian::win32::testkit
