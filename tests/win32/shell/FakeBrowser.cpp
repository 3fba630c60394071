// A stand-in for the web browser in the shell tests, and a probe of the
// shell's own limits. Two uses:
//   fake_browser.exe OUTPUT ...      (registered as the "open" command of
//       http and https) writes its whole command line, as UTF-8, to OUTPUT:
//       the test reads exactly what the shell handed the browser;
//   fake_browser.exe --open LENGTH   hands the shell "open" an address of
//       LENGTH characters and exits 42 once ShellExecuteW has returned, so
//       a parent sees from the exit code whether the shell survived it.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The exit code of --open once the shell has returned (a fault gives another).
constexpr int kSurvived = 42;

int Write(const wchar_t* path, const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size) - 1);
    // Written under another name first, so the reader never sees half of it.
    const std::wstring partial = std::wstring(path) + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return MoveFileExW(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"--open") {
        // A fault ends this process at once, with no debugger started.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        const std::wstring head = L"https://example.com/";
        const size_t length = static_cast<size_t>(_wtoi(argv[2]));
        std::wstring address = head;
        if (length > head.size())
            address.append(length - head.size(), L'a');
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return kSurvived;
    }
    if (argc < 2)
        return 1;
    return Write(argv[1], GetCommandLineW());
}
