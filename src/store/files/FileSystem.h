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
    Failed,         // the lock could not be made or taken (LastFailure says
                    // why): no one can tell that no other copy writes, so
                    // this process is not the writer either
};

// A file's bytes handed over piece by piece while it is written: the source
// calls the sink with each piece in order and returns false (as soon as the
// sink does, or when it cannot make a piece).
using PieceSink = std::function<bool(std::string_view piece)>;
using PieceSource = std::function<bool(const PieceSink& sink)>;

// The writer lock's file beside the data file: "<name>.lock".
inline std::filesystem::path LockFileName(const std::filesystem::path& dataFile) {
    std::filesystem::path lock = dataFile;
    lock += ".lock";
    return lock;
}

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // Why the last operation of the calling thread that failed did so, in
    // the system's words (GBK); empty when the layer cannot say.
    virtual std::string LastFailure() const { return {}; }
    // Takes the writer lock of the data file at path (LockFileName). Only a
    // lock this process now holds is Locked; any failure but another
    // holder's is Failed. Once it holds the lock, the layer removes the
    // temporary files of the data file's replacements that killed runs left
    // beside it (TempFileName's names for it): no other copy can be writing
    // them.
    virtual LockResult LockForWriting(const std::filesystem::path& path,
                                      std::unique_ptr<FileLock>& lock) = 0;
    // Reads the whole file into bytes (cleared first). A file larger than the
    // process can hold throws std::bad_alloc or std::length_error (the data
    // file's reader takes that as "too big", a file it cannot read).
    virtual ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) = 0;

    // The one replacement every write of a file goes through: the file gets
    // the bytes the source hands its sink, as one step. They go to a
    // temporary file in the same folder as they come (never joined in
    // memory first), which is flushed to disk and renamed over the old file.
    // On failure (the source's own included) the old file is left as it
    // was, no temporary file stays behind, and false is returned.
    // `current`, when not null, is the file's whole current bytes as the
    // caller has just read them: a layer that keeps a copy of what it
    // replaces (the backups) takes it from there rather than holding the
    // file a second time.
    virtual bool Replace(const std::filesystem::path& path, const PieceSource& source,
                         const std::string_view* current) = 0;

    // Replace with the bytes given whole.
    bool ReplaceAtomically(const std::filesystem::path& path, std::string_view bytes) {
        return Replace(
            path, [bytes](const PieceSink& sink) { return sink(bytes); }, nullptr);
    }
    // Replace with bytes given as pieces, written in order without being
    // joined, so a large file being rewritten is not held twice.
    bool ReplaceAtomicallyInPieces(const std::filesystem::path& path,
                                   const std::vector<std::string_view>& pieces,
                                   const std::string_view* current = nullptr) {
        return Replace(
            path,
            [&pieces](const PieceSink& sink) {
                for (std::string_view piece : pieces)
                    if (!sink(piece))
                        return false;
                return true;
            },
            current);
    }
};

// The real file system of the platform the program runs on.
FileSystem& NativeFileSystem();

}  // namespace hetian
