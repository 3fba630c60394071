// The real shell's "open", handed what browse mode hands it, with a stand-in
// browser (fake_browser.exe) registered for http and https: what reaches the
// browser is exactly the address the program made, no environment value is
// filled into it, and the longest address the program hands over is taken
// whole, well under the length from which the shell itself faults.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/GbkText.h"
#include "core/WebAddress.h"
#include "win32/Win32Services.h"

namespace hetian::win32 {
namespace {

std::filesystem::path TestFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// Registers the stand-in as the "open" command of http and https while it
// lives (the machine's classes, which Wine's shell reads; the commands that
// were there are put back after), and writes its command line to a file.
// A named mutex keeps the tests of one prefix from registering at once.
class FakeBrowser {
  public:
    FakeBrowser() : mutex_(CreateMutexW(nullptr, FALSE, L"hetian-fake-browser")) {
        WaitForSingleObject(mutex_, INFINITE);
        // Next to the test program, not in the temp folder: the temp path must
        // not show up in the command line for any other reason.
        output_ = TestFolder() / (L"browser-" + std::to_wstring(GetCurrentProcessId()) + L".txt");
        DeleteFileW(output_.c_str());
        const std::wstring command = L"\"" + (TestFolder() / L"fake_browser.exe").wstring() +
                                     L"\" \"" + output_.wstring() + L"\" \"%1\"";
        for (const wchar_t* scheme : {L"http", L"https"}) {
            const std::wstring key =
                std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
            HKEY opened = nullptr;
            if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                KEY_READ | KEY_WRITE, nullptr, &opened, nullptr) != ERROR_SUCCESS)
                continue;
            wchar_t old[2048] = L"";
            DWORD size = sizeof(old) - sizeof(wchar_t);
            const bool had = RegQueryValueExW(opened, nullptr, nullptr, nullptr,
                                              reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
            Set(opened, command);
            RegCloseKey(opened);
            saved_.push_back(Saved{key, had, old});
        }
    }
    ~FakeBrowser() {
        for (const Saved& saved : saved_) {
            HKEY opened = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, saved.key.c_str(), 0, KEY_WRITE, &opened) !=
                ERROR_SUCCESS)
                continue;
            if (saved.had)
                Set(opened, saved.command);
            else
                RegDeleteValueW(opened, nullptr);
            RegCloseKey(opened);
        }
        DeleteFileW(output_.c_str());
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    // The command line the browser was started with (UTF-8), once it has
    // written it; nothing after 20 s.
    std::optional<std::string> Received() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(output_, std::ios::binary);
            if (in) {
                std::ostringstream bytes;
                bytes << in.rdbuf();
                DeleteFileW(output_.c_str());
                return bytes.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

  private:
    struct Saved {
        std::wstring key;
        bool had;
        std::wstring command;
    };
    static void Set(HKEY key, const std::wstring& command) {
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }

    HANDLE mutex_;
    std::filesystem::path output_;
    std::vector<Saved> saved_;
};

std::string Utf8(const std::wstring& wide) {
    std::string out;
    for (wchar_t c : wide) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const int size = WideCharToMultiByte(CP_UTF8, 0, &c, 1, nullptr, 0, nullptr, nullptr);
            std::string bytes(static_cast<size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, &c, 1, &bytes[0], size, nullptr, nullptr);
            out += bytes;
        }
    }
    return out;
}

// The address part of the browser's command line: from the scheme on,
// without the closing quote.
std::string AddressIn(const std::string& commandLine, const std::string& scheme) {
    const size_t start = commandLine.rfind(scheme);
    if (start == std::string::npos)
        return "<no address>";
    std::string address = commandLine.substr(start);
    while (!address.empty() && (address.back() == '"' || address.back() == ' ')) address.pop_back();
    return address;
}

TEST(ShellBrowserTest, NoEnvironmentValueReachesTheBrowser) {
    FakeBrowser browser;
    const std::optional<Text> address = NormalizeWebAddress(
        "https://evil.example/?u=%USERNAME%&c=%COMPUTERNAME%&t=%TEMP%&p=%PATH%");
    ASSERT_TRUE(address);
    ShellOpen().Open(*address);
    const std::optional<std::string> received = browser.Received();
    ASSERT_TRUE(received) << "the browser was not started";
    const std::string handed = AddressIn(*received, "https://evil.example/");
    EXPECT_EQ(handed, *address);
    for (const wchar_t* name : {L"USERNAME", L"COMPUTERNAME", L"TEMP"}) {
        const std::wstring value = Environment(name);
        ASSERT_FALSE(value.empty()) << "no value of " << Utf8(name) << " to look for";
        EXPECT_EQ(handed.find(Utf8(value)), std::string::npos) << Utf8(name) << " reached it";
    }
}

TEST(ShellBrowserTest, AnInternationalAddressArrivesInItsAsciiForm) {
    FakeBrowser browser;
    // http://例子.测试/中文?q=a b
    const std::optional<Text> address =
        NormalizeWebAddress("http://\xC0\xFD\xD7\xD3.\xB2\xE2\xCA\xD4/\xD6\xD0\xCE\xC4?q=a b");
    ASSERT_TRUE(address);
    ShellOpen().Open(*address);
    const std::optional<std::string> received = browser.Received();
    ASSERT_TRUE(received);
    EXPECT_EQ(AddressIn(*received, "http://"),
              "http://xn--fsqu00a.xn--0zwm56d/%E4%B8%AD%E6%96%87?q=a%20b");
}

// Whether the shell survives an address of `length` characters: a child
// process hands it over (a fault there ends only the child).
bool ShellSurvives(size_t length) {
    const std::wstring command = L"\"" + (TestFolder() / L"fake_browser.exe").wstring() +
                                 L"\" --open " + std::to_wstring(length);
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 42;  // fake_browser.exe's exit code when the shell returned
}

TEST(ShellBrowserTest, TheLongestAddressHandedOverIsTakenWholeFarBelowTheShellsFault) {
    FakeBrowser browser;
    const std::string head = "https://example.com/";
    const std::optional<Text> longest =
        NormalizeWebAddress(head + std::string(kMaxShellAddressLength - head.size(), 'a'));
    ASSERT_TRUE(longest);
    ShellOpen().Open(*longest);
    const std::optional<std::string> received = browser.Received();
    ASSERT_TRUE(received);
    EXPECT_EQ(AddressIn(*received, head), *longest);

    // Where the shell itself faults with this browser command: the first
    // length it does not survive, found by halving. The program's limit
    // stays at least 100 characters under it.
    size_t survives = kMaxShellAddressLength;
    size_t faults = 4096;
    ASSERT_TRUE(ShellSurvives(survives));
    (void)browser.Received();
    if (ShellSurvives(faults)) {
        GTEST_SKIP() << "this shell takes 4,096 characters; nothing to measure";
    }
    while (faults - survives > 1) {
        const size_t middle = (survives + faults) / 2;
        (ShellSurvives(middle) ? survives : faults) = middle;
        (void)browser.Received();
    }
    std::cout << "the shell faults from " << faults << " characters\n";
    EXPECT_GE(faults, kMaxShellAddressLength + 100);
}

}  // namespace
}  // namespace hetian::win32
