// The real main window as most window tests open it: over a program folder
// of the test's own, with the tests' message boxes and shell, so that no
// dialog blocks the run and no browser starts.
#pragma once

#include <filesystem>
#include <memory>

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

}  // namespace hetian::win32::testkit
