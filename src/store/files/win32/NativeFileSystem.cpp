// The file layer on Windows: whole-file reads through wide paths,
// replacement through a flushed temporary file moved over the target (the
// shared TempFileReplacement, with Windows calls), and the writer lock.
//
// Every path goes through LongPath, so a folder deeper than MAX_PATH works,
// and every open and move is retried for about a second while the file is
// held by someone else (a scanner, an indexer, a sync client opens files
// briefly), before the operation reports its failure.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "core/GbkText.h"
#include "core/win32/Handles.h"
#include "store/files/FileSystem.h"
#include "store/files/TempFileName.h"
#include "store/files/TempFileReplacement.h"

namespace hetian {

namespace {

using FileHandle = win32::KernelHandle;

thread_local std::string lastFailure;

// Records the system's message for the error as the calling thread's last
// failure; returns false.
bool Fail(DWORD error = GetLastError()) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const win32::LocalMemory owned(text);  // the system's buffer, ours to free
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    lastFailure = WideToGbk(message) + " (" + std::to_string(error) + ")";
    SetLastError(error);
    return false;
}

// An absolute path of MAX_PATH or more gets the "\\?\" form (backslashes
// only, as that form takes the path literally); shorter ones stay as they
// are, so messages show what the user knows.
std::wstring LongPath(const std::filesystem::path& path) {
    std::wstring native = path.native();
    if (native.size() < MAX_PATH - 12 || native.rfind(L"\\\\?\\", 0) == 0)
        return native;
    std::filesystem::path normal = path.lexically_normal();
    normal.make_preferred();
    native = normal.native();
    if (native.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + native.substr(2);
    if (native.size() >= 3 && native[1] == L':' && native[2] == L'\\')
        return L"\\\\?\\" + native;
    return native;  // relative: the system resolves it as it is
}

// True for the errors of a file that someone else holds for a moment.
bool HeldForAMoment(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// Runs attempt until it succeeds, fails for another reason, or about a
// second has passed.
template <typename Attempt>
bool Retried(Attempt attempt) {
    constexpr int kTries = 20;
    constexpr DWORD kPauseMs = 50;
    for (int i = 0;; ++i) {
        if (attempt())
            return true;
        const DWORD error = GetLastError();
        if (i + 1 == kTries || !HeldForAMoment(error)) {
            SetLastError(error);
            return false;
        }
        Sleep(kPauseMs);
    }
}

FileHandle OpenRetried(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flags) {
    FileHandle file;
    Retried([&] {
        file.Reset(CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
        return static_cast<bool>(file);
    });
    return file;
}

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

// Where a write of path must go: the file's final path, so that a file
// reached through a symbolic link (or any reparse point, or a Unix link
// under Wine, which shows no reparse point) stays reached through it: the
// link stays and the target gets the new bytes, with the temporary file
// beside the target. A file that does not exist yet is its own path.
std::wstring WriteTarget(const std::wstring& path) {
    FileHandle file(CreateFileW(path.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return path;
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetFinalPathNameByHandleW(file.Get(), target.data(),
                                                    static_cast<DWORD>(target.size()), 0);
        if (got == 0)
            return path;
        if (got < target.size()) {
            target.resize(got);
            return target;
        }
        target.resize(got + 1);
    }
}

enum class Leftovers {
    OfDeadProcesses,  // before a replacement: another process may be writing
    Every,            // once the writer lock is held: no other copy writes
};

// Temporary files of this file left by killed runs ("<name>.<pid>.<n>.tmp",
// or "<name>.tmp" from older versions). Before a replacement, one whose
// process still runs is another process's write in progress and is left
// alone; one with this process's id is a dead process's whose id was given
// again (Wine reuses ids at once): this process has no replacement of the
// file in progress, as the data file's writes are one at a time. Under the
// writer lock every one of ours goes, also one whose dead writer's id now
// belongs to another process.
void RemoveLeftoverTemps(const std::wstring& path, Leftovers which) {
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    WIN32_FIND_DATAW found{};
    win32::FindHandle search(FindFirstFileW((path + L".*tmp").c_str(), &found));
    if (!search)
        return;
    do {
        const std::wstring other = found.cFileName;
        uint32_t pid = 0;
        bool remove = false;
        if (other == name + L".tmp") {
            remove = which == Leftovers::OfDeadProcesses;
        } else if (IsTempFileNameOf(name, other, &pid)) {
            win32::KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
            remove = which == Leftovers::Every || pid == GetCurrentProcessId() || !process ||
                     WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
        }
        if (remove) {
            SetFileAttributesW((folder + other).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((folder + other).c_str());
        }
    } while (FindNextFileW(search.Get(), &found));
}

// A replacement's system calls. The new file gets the old one's hidden and
// system attributes; every open and move is retried while the file is held
// for a moment.
class WindowsSteps : public TempFileSteps {
  public:
    explicit WindowsSteps(DWORD attributes) : attributes_(attributes) {}

    bool CreateNew(const std::filesystem::path& temp, bool& taken) override {
        file_ = OpenRetried(temp.native(), GENERIC_WRITE, 0, CREATE_NEW, attributes_);
        taken = !file_ && GetLastError() == ERROR_FILE_EXISTS;
        return static_cast<bool>(file_);
    }
    bool Write(std::string_view bytes) override { return WriteAll(file_.Get(), bytes); }
    bool Flush() override { return FlushFileBuffers(file_.Get()) != 0; }
    bool Close() override { return file_.Close(); }
    bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) override {
        return Retried([&] {
            return MoveFileExW(temp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
    }
    void Remove(const std::filesystem::path& temp) override { DeleteFileW(temp.c_str()); }
    void RecordFailure() override { Fail(); }

  private:
    DWORD attributes_;
    FileHandle file_;
};

// The writer lock: a hidden lock file beside the data file, open without
// sharing for the life of the process. The system closes the handle when
// the process ends however it ends, and the file goes with it.
class WindowsLock : public FileLock {
  public:
    explicit WindowsLock(FileHandle file) : file_(std::move(file)) {}

  private:
    FileHandle file_;
};

class WindowsFileSystem : public FileSystem {
  public:
    std::string LastFailure() const override { return lastFailure; }

    LockResult LockForWriting(const std::filesystem::path& path,
                              std::unique_ptr<FileLock>& lock) override {
        lock.reset();
        FileHandle file(CreateFileW(LongPath(LockFileName(path)).c_str(),
                                    GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (!file) {
            // Only a sharing violation is another copy's lock; any other
            // failure (a folder by that name, a file that may not be
            // written, a folder that cannot be written) leaves this process
            // without the lock: not the writer either.
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION)
                return LockResult::HeldElsewhere;
            Fail(error);
            return LockResult::Failed;
        }
        lock = std::make_unique<WindowsLock>(std::move(file));
        RemoveLeftoverTemps(LongPath(path), Leftovers::Every);
        return LockResult::Locked;
    }

    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        bytes.clear();
        FileHandle file = OpenRetried(LongPath(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
        if (!file) {
            const DWORD error = GetLastError();
            Fail(error);
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                       ? ReadResult::Missing
                       : ReadResult::Failed;
        }
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
            Fail();
            return ReadResult::Failed;
        }
        // More than this process can hold: the caller's "too big" (thrown
        // as the reserve below would throw for a size just under it).
        if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size())
            throw std::length_error("the file is larger than memory can hold");
        bytes.reserve(static_cast<size_t>(size.QuadPart));
        char buffer[1 << 16];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
                Fail();
                bytes.clear();
                return ReadResult::Failed;
            }
            if (got == 0)
                break;
            bytes.append(buffer, got);
        }
        return ReadResult::Ok;
    }

    bool Replace(const std::filesystem::path& given, const PieceSource& source,
                 const std::string_view* current) override {
        (void)current;  // this layer keeps no copy of what it replaces
        const std::wstring path = WriteTarget(LongPath(given));
        RemoveLeftoverTemps(path, Leftovers::OfDeadProcesses);
        // A read-only data file is refused, as the private-profile functions
        // refuse it: the user made it so. Windows' move would refuse it too,
        // but Wine's goes through, so it is checked here first. A hidden or
        // system data file stays so.
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        const DWORD old = GetFileAttributesW(path.c_str());
        if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            if ((old & FILE_ATTRIBUTE_READONLY) != 0)
                return Fail(ERROR_ACCESS_DENIED);
            const DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
            if (kept != 0)
                attributes = kept;
        }
        WindowsSteps steps(attributes);
        return ReplaceThroughTempFile(steps, std::filesystem::path(path), GetCurrentProcessId(),
                                      source);
    }
};

}  // namespace

FileSystem& NativeFileSystem() {
    static WindowsFileSystem fs;
    return fs;
}

}  // namespace hetian
