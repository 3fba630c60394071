// The file layer on POSIX systems (the native test build): whole-file reads,
// and replacement through a flushed temporary file renamed over the target.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "store/files/FileSystem.h"
#include "store/files/PieceWriter.h"
#include "store/files/TempFileName.h"

namespace hetian {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    bool Close() {
        if (fd_ < 0)
            return true;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be opened or synced
// (some file systems refuse) leaves the replacement done all the same.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.valid())
        ::fsync(dir.get());
}

thread_local std::string lastFailure;

// Records errno as the calling thread's last failure; returns false.
bool Fail(int error = errno) {
    lastFailure = std::strerror(error);
    return false;
}

// Where a write of path must go: a symbolic link is followed to its target,
// so the link stays a link and the target gets the new bytes (the temporary
// file then lies beside the target, on its volume). A dangling link is its
// own target's path, which the write creates.
std::filesystem::path WriteTarget(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target;
}

// Temporary files of this file left by runs that were killed: ours are
// "<name>.<pid>.<n>.tmp", older runs used "<name>.tmp". One whose process
// still runs is another process's write in progress and is left alone.
void RemoveLeftoverTemps(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string other = entry.path().filename().native();
        if (other == name + ".tmp") {
            ::unlink(entry.path().c_str());
            continue;
        }
        if (other.size() <= name.size() + 5 || other.compare(0, name.size() + 1, name + ".") != 0 ||
            other.compare(other.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string middle = other.substr(name.size() + 1, other.size() - name.size() - 5);
        const size_t dot = middle.find('.');
        if (dot == 0 || dot == std::string::npos ||
            middle.find_first_not_of("0123456789.") != std::string::npos)
            continue;
        const long pid = std::strtol(middle.substr(0, dot).c_str(), nullptr, 10);
        // This process's own id: a dead process's, as this process has no
        // replacement of the file in progress (they are one at a time).
        if (pid > 0 &&
            (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)))
            ::unlink(entry.path().c_str());
    }
}

class PosixLock : public FileLock {
  public:
    explicit PosixLock(int fd) : fd_(fd) {}

  private:
    FileDescriptor fd_;  // the lock lives as long as the descriptor
};

class PosixFileSystem : public FileSystem {
  public:
    std::string LastFailure() const override { return lastFailure; }

    LockResult LockForWriting(const std::filesystem::path& path,
                              std::unique_ptr<FileLock>& lock) override {
        lock.reset();
        std::filesystem::path lockPath = path;
        lockPath += ".lock";
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return LockResult::Locked;  // nothing can be written there either
        auto held = std::make_unique<PosixLock>(fd);
        // flock is let go by the system when the last descriptor closes,
        // a killed process included.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Locked;
        lock = std::move(held);
        return LockResult::Locked;
    }

    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        bytes.clear();
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.valid()) {
            const int error = errno;
            Fail(error);
            return error == ENOENT || error == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
        }
        struct stat info {};
        if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            Fail(S_ISDIR(info.st_mode) ? EISDIR : errno);
            return ReadResult::Failed;
        }
        bytes.reserve(static_cast<size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                Fail();
                bytes.clear();
                return ReadResult::Failed;
            }
            if (got == 0)
                break;
            bytes.append(buffer, static_cast<size_t>(got));
        }
        return ReadResult::Ok;
    }

    bool ReplaceAtomically(const std::filesystem::path& path, std::string_view bytes) override {
        return ReplaceAtomicallyInPieces(path, {bytes});
    }

    bool ReplaceAtomicallyInPieces(const std::filesystem::path& path,
                                   const std::vector<std::string_view>& pieces) override {
        return ReplaceAtomicallyStreamed(path, [&pieces](const PieceSink& sink) {
            for (std::string_view piece : pieces)
                if (!sink(piece))
                    return false;
            return true;
        });
    }

    bool ReplaceAtomicallyStreamed(const std::filesystem::path& given,
                                   const PieceSource& source) override {
        const std::filesystem::path path = WriteTarget(given);
        RemoveLeftoverTemps(path);
        std::filesystem::path temp;
        // The new file keeps the old one's permission bits.
        mode_t mode = 0666;
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0)
            mode = old.st_mode & 07777;
        // A name taken already (by a process still running, say) is passed
        // over for the next one.
        FileDescriptor file(-1);
        for (int tries = 0; tries < 8 && !file.valid(); ++tries) {
            temp = TempFileName(path, static_cast<uint32_t>(::getpid()));
            file.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (!file.valid() && errno != EEXIST)
                break;
        }
        if (!file.valid())
            return Fail();
        const bool written =
            WriteStreamed(
                source, [&file](std::string_view bytes) { return WriteAll(file.get(), bytes); }) &&
            ::fsync(file.get()) == 0;
        if (!file.Close() || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
            Fail();
            ::unlink(temp.c_str());
            return false;
        }
        SyncFolder(path.parent_path());
        return true;
    }
};

}  // namespace

FileSystem& NativeFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace hetian
