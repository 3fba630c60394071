// The file layer on POSIX systems (the native test build): whole-file reads,
// and replacement through a flushed temporary file renamed over the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "store/FileSystem.h"
#include "store/PieceWriter.h"
#include "store/TempFileName.h"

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

class PosixFileSystem : public FileSystem {
  public:
    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        bytes.clear();
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.valid())
            return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
        struct stat info {};
        if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
            return ReadResult::Failed;
        bytes.reserve(static_cast<size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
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
        const std::filesystem::path temp = TempFileName(path);
        // The new file keeps the old one's permission bits.
        mode_t mode = 0666;
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0)
            mode = old.st_mode & 07777;
        // A temporary file left by an earlier run that was killed is removed
        // first: it may carry permission bits that would refuse the write.
        ::unlink(temp.c_str());
        FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!file.valid())
            return false;
        const bool written =
            WritePieces(pieces,
                        [&file](std::string_view bytes) { return WriteAll(file.get(), bytes); }) &&
            ::fsync(file.get()) == 0;
        if (!file.Close() || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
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
