// FileSystem: the file layer under the data file, as a port, so that tests can
// run it in memory and inject failures. Paths are native (wide on Windows), so
// a folder name outside GBK works.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hetian {

enum class ReadResult {
    Ok,       // the whole file was read
    Missing,  // no such file (nor folder): reads as an empty file
    Failed,   // it exists but could not be read: writers must not replace it
};

// A data file's writer lock, held while the object lives. The system lets go
// of it when the process ends, however it ends, so no stale lock can block a
// later start.
class FileLock {
  public:
    virtual ~FileLock() = default;
};

enum class LockResult {
    Locked,         // this process is the data file's one writer
    HeldElsewhere,  // another running process holds the lock
};

// A file's bytes handed over piece by piece while it is written: the source
// calls the sink with each piece in order and returns false (as soon as the
// sink does, or when it cannot make a piece).
using PieceSink = std::function<bool(std::string_view piece)>;
using PieceSource = std::function<bool(const PieceSink& sink)>;

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Why the last operation of the calling thread that failed did so, in
    // the system's words (GBK); empty when the layer cannot say.
    virtual std::string LastFailure() const { return {}; }
    // Takes the writer lock of the data file at path (a lock file beside it).
    // A lock that cannot be made at all (a read-only folder) is no obstacle:
    // Locked with no lock held, as nothing can be written there anyway.
    virtual LockResult LockForWriting(const std::filesystem::path& path,
                                      std::unique_ptr<FileLock>& lock) {
        (void)path;
        lock.reset();
        return LockResult::Locked;
    }
    // Reads the whole file into bytes (cleared first). A file larger than the
    // process can hold throws std::bad_alloc or std::length_error (the data
    // file's reader takes that as "too big", a file it cannot read).
    virtual ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) = 0;
    // Replaces the file with bytes as one step: a temporary file in the same
    // folder is written, flushed to disk and renamed over the old one. On
    // failure the old file is left as it was, no temporary file stays behind,
    // and false is returned.
    virtual bool ReplaceAtomically(const std::filesystem::path& path, std::string_view bytes) = 0;
    // The same for bytes given as pieces, written in order without being
    // joined in memory first, so a large file being rewritten is not held
    // twice. The default joins them and replaces with the whole.
    virtual bool ReplaceAtomicallyInPieces(const std::filesystem::path& path,
                                           const std::vector<std::string_view>& pieces) {
        size_t size = 0;
        for (std::string_view piece : pieces) size += piece.size();
        std::string joined;
        joined.reserve(size);
        for (std::string_view piece : pieces) joined.append(piece);
        return ReplaceAtomically(path, joined);
    }
    // The same for bytes made while they are written (a save makes each
    // changed line as it goes out, so no second copy of the file is held).
    // The default collects them and replaces with the whole.
    virtual bool ReplaceAtomicallyStreamed(const std::filesystem::path& path,
                                           const PieceSource& source) {
        std::string joined;
        if (!source([&joined](std::string_view piece) {
                joined.append(piece);
                return true;
            }))
            return false;
        return ReplaceAtomically(path, joined);
    }
    // The two above, for a file whose whole current bytes the caller has
    // just read (`current`): a layer that keeps a copy of what it replaces
    // takes it from there rather than holding the file a second time.
    virtual bool ReplaceReadFileInPieces(const std::filesystem::path& path,
                                         const std::vector<std::string_view>& pieces,
                                         std::string_view current) {
        (void)current;
        return ReplaceAtomicallyInPieces(path, pieces);
    }
    virtual bool ReplaceReadFileStreamed(const std::filesystem::path& path,
                                         const PieceSource& source, std::string_view current) {
        (void)current;
        return ReplaceAtomicallyStreamed(path, source);
    }
};

// The real file system of the platform the program runs on.
FileSystem& NativeFileSystem();

}  // namespace hetian
