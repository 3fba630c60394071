// The file layer on Windows: whole-file reads through wide paths, and
// replacement through a flushed temporary file moved over the target.
#include <windows.h>

#include <string>
#include <vector>

#include "core/win32/Handles.h"
#include "store/FileSystem.h"
#include "store/PieceWriter.h"
#include "store/TempFileName.h"

namespace hetian {

namespace {

using FileHandle = win32::KernelHandle;

bool WriteAll(HANDLE file, std::string_view bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

class WindowsFileSystem : public FileSystem {
  public:
    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        bytes.clear();
        FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                       ? ReadResult::Missing
                       : ReadResult::Failed;
        }
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
            static_cast<unsigned long long>(size.QuadPart) > bytes.max_size())
            return ReadResult::Failed;
        bytes.reserve(static_cast<size_t>(size.QuadPart));
        char buffer[1 << 16];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
                bytes.clear();
                return ReadResult::Failed;
            }
            if (got == 0)
                break;
            bytes.append(buffer, got);
        }
        return ReadResult::Ok;
    }

    bool ReplaceAtomically(const std::filesystem::path& path, std::string_view bytes) override {
        return ReplaceAtomicallyInPieces(path, {bytes});
    }

    bool ReplaceAtomicallyInPieces(const std::filesystem::path& path,
                                   const std::vector<std::string_view>& pieces) override {
        const std::filesystem::path temp = TempFileName(path);
        // A read-only data file is refused, as the private-profile functions
        // refuse it: the user made it so. Windows' move would refuse it too,
        // but Wine's goes through, so it is checked here first. A hidden or
        // system data file stays so.
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        const DWORD old = GetFileAttributesW(path.c_str());
        if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            if ((old & FILE_ATTRIBUTE_READONLY) != 0)
                return false;
            const DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
            if (kept != 0)
                attributes = kept;
        }
        // A temporary file left by a killed process is simply replaced; its
        // attributes must not make CREATE_ALWAYS refuse it.
        SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    attributes, nullptr));
        if (!file)
            return false;
        const bool written =
            WritePieces(pieces,
                        [&file](std::string_view bytes) { return WriteAll(file.Get(), bytes); }) &&
            FlushFileBuffers(file.Get());
        if (!file.Close() || !written ||
            !MoveFileExW(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(temp.c_str());
            return false;
        }
        return true;
    }
};

}  // namespace

FileSystem& NativeFileSystem() {
    static WindowsFileSystem fs;
    return fs;
}

}  // namespace hetian
