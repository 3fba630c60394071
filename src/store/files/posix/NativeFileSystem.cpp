// The file layer on POSIX systems (the native test build): whole-file reads,
// replacement through a flushed temporary file renamed over the target (the
// shared TempFileReplacement, with POSIX calls), and the writer lock (flock).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "store/files/FileSystem.h"
#include "store/files/TempFileName.h"
#include "store/files/TempFileReplacement.h"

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

enum class Leftovers {
    OfDeadProcesses,  // before a replacement: another process may be writing
    Every,            // once the writer lock is held: no other copy writes
};

// Temporary files of this file left by runs that were killed: ours are
// "<name>.<pid>.<n>.tmp", older versions used "<name>.tmp". Before a
// replacement, one whose process still runs is another process's write in
// progress and is left alone; this process's own id is a dead process's, as
// this process has no replacement of the file in progress (they are one at a
// time). Under the writer lock every one of ours goes, also one whose dead
// writer's id now belongs to another process.
void RemoveLeftoverTemps(const std::filesystem::path& path, Leftovers which) {
    const std::filesystem::path name = path.filename();
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path other = entry.path().filename();
        if (which == Leftovers::OfDeadProcesses && other.native() == name.native() + ".tmp") {
            ::unlink(entry.path().c_str());
            continue;
        }
        uint32_t pid = 0;
        if (!IsTempFileNameOf(name, other, &pid))
            continue;
        const bool dead = pid == static_cast<uint32_t>(::getpid()) || pid > INT32_MAX ||
                          (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (which == Leftovers::Every || dead)
            ::unlink(entry.path().c_str());
    }
}

// A replacement's system calls; the file keeps the old one's permission bits.
class PosixSteps : public TempFileSteps {
  public:
    explicit PosixSteps(mode_t mode) : mode_(mode) {}

    bool CreateNew(const std::filesystem::path& temp, bool& taken) override {
        file_.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_));
        taken = !file_.valid() && errno == EEXIST;
        return file_.valid();
    }
    bool Write(std::string_view bytes) override { return WriteAll(file_.get(), bytes); }
    bool Flush() override { return ::fsync(file_.get()) == 0; }
    bool Close() override { return file_.Close(); }
    bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) override {
        if (::rename(temp.c_str(), target.c_str()) != 0)
            return false;
        SyncFolder(target.parent_path());
        return true;
    }
    void Remove(const std::filesystem::path& temp) override { ::unlink(temp.c_str()); }
    void RecordFailure() override { Fail(); }

  private:
    mode_t mode_;
    FileDescriptor file_{-1};
};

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
        const std::filesystem::path lockPath = LockFileName(path);
        // Any failure to open the lock file (a folder by that name, an
        // immutable file, a folder that cannot be written) leaves this
        // process without the lock: not the writer.
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            Fail();
            return LockResult::Failed;
        }
        auto held = std::make_unique<PosixLock>(fd);
        // flock is let go by the system when the last descriptor closes,
        // a killed process included.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return LockResult::HeldElsewhere;
            Fail();
            return LockResult::Failed;
        }
        lock = std::move(held);
        RemoveLeftoverTemps(path, Leftovers::Every);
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

    bool Replace(const std::filesystem::path& given, const PieceSource& source,
                 const std::string_view* current) override {
        (void)current;  // this layer keeps no copy of what it replaces
        const std::filesystem::path path = WriteTarget(given);
        RemoveLeftoverTemps(path, Leftovers::OfDeadProcesses);
        // The new file keeps the old one's permission bits.
        mode_t mode = 0666;
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0)
            mode = old.st_mode & 07777;
        PosixSteps steps(mode);
        return ReplaceThroughTempFile(steps, path, static_cast<uint32_t>(::getpid()), source);
    }
};

}  // namespace

FileSystem& NativeFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace hetian
