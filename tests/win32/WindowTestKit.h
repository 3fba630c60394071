// What the tests of the real main window share: a program folder of their
// own, a message pump that waits for a condition, and reading the window and
// the files the way the program writes them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace hetian::win32::testkit {

// Handles the thread's messages until done() holds or five seconds pass.
// Messages are dispatched without TranslateMessage: tests that type send
// their WM_CHAR themselves. A WM_QUIT (a window of the test ended) is
// dropped, so later windows of the same test go on.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT)
                DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Handles every message that is waiting, then whatever follows within 100 ms
// (a focus change or a repaint that the first messages caused).
inline void PumpPending() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
}

inline std::wstring TextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The control's rectangle in the client coordinates of `window` (by default
// its parent).
inline RECT RectIn(HWND control, HWND window = nullptr) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window ? window : GetParent(control), reinterpret_cast<POINT*>(&rect),
                    2);
    return rect;
}

// The height of one line (cell height and leading) of the control's font,
// and the width of its text in that font.
inline int LineHeightOf(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}
inline int TextWidthOf(HWND control) {
    const std::wstring text = TextOf(control);
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// A cell's text as the list view shows it (the grid is owner-data, so this
// asks the window, which asks the model).
inline std::wstring GridCell(HWND grid, int row, int column) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    SendMessageW(grid, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// The control was created visible / was shown (its own style bit; the main
// window itself is not shown in the tests).
inline bool IsVisible(HWND hwnd) {
    return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Read and written with the Win32 file functions: the C++ streams of the
// mingw runtime do not open names outside the ANSI code page under Wine.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

inline bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// A fresh, empty program folder in the temporary folder, removed at the end.
class ProgramFolder {
  public:
    explicit ProgramFolder(const wchar_t* purpose) {
        static int serial = 0;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = std::filesystem::path(temp) /
                (std::wstring(L"hetian-") + purpose + L"-" +
                 std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial));
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_);
    }
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path DataFile() const { return path_ / L"\u6570\u636e.ini"; }  // 数据.ini

  private:
    std::filesystem::path path_;
};

// The common controls the window uses, registered once per test program.
inline void InitCommonControlsForTests() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace hetian::win32::testkit
