// FileLog: dated UTF-8 lines appended to 禾田账本.log, started over past 1 MB.
#include "win32/FileLog.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "core/GbkText.h"
#include "core/win32/Handles.h"

namespace hetian::win32 {

namespace {
constexpr LONGLONG kMaxLogBytes = 1 << 20;
}

FileLog::FileLog(const std::filesystem::path& programFolder)
    : path_(programFolder /
            std::filesystem::u8path("\xE7\xA6\xBE\xE7\x94\xB0\xE8\xB4\xA6\xE6\x9C\xAC.log")) {
}  // 禾田账本.log

void FileLog::Record(TextView line) noexcept {
    try {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth,
                      now.wDay, now.wHour, now.wMinute, now.wSecond);
        const std::string text = stamp + GbkToUtf8(line) + "\r\n";
        OutputDebugStringW(GbkToWide(Text(line) + "\n").c_str());

        std::lock_guard<std::mutex> lock(mutex_);
        KernelHandle file(CreateFileW(path_.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return;
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > kMaxLogBytes) {
            file.Close();
            file.Reset(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file)
                return;
        }
        DWORD written = 0;
        WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } catch (...) {
        // No memory to record with: the line is lost, the program goes on.
    }
}

}  // namespace hetian::win32
