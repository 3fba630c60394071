// Program entry: one window, its message loop, and exit.
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Log.h"
#include "win32/Dpi.h"
#include "win32/MainWindow.h"

namespace {

// The folder of the running executable.
std::filesystem::path ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got < path.size()) {
            path.resize(got);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // Before any window: the program lays itself out at its monitor's DPI.
    hetian::win32::DeclareDpiAwareness();
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    std::unique_ptr<hetian::win32::MainWindow> window;
    // Nothing is thrown out of the program's entry: a start that cannot be
    // made (no memory for the window, say) ends the program with 1; the
    // user's 退出 when the start asks ends it with 0, as a close does.
    bool quitChosen = false;
    hetian::RunGuarded(nullptr, "start", [&] {
        hetian::win32::MainWindowOptions options;
        options.programFolder = ProgramFolder();
        window = hetian::win32::MainWindow::Create(instance, options, &quitChosen);
    });
    if (!window)
        return quitChosen ? 0 : 1;
    ShowWindow(window->Handle(), window->ShowCommand(show));
    UpdateWindow(window->Handle());

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window->Alive() && window->PreTranslate(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    window.reset();
    return static_cast<int>(msg.wParam);
}
