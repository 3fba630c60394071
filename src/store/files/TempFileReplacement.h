// TempFileReplacement: the one way a file is replaced, written once for every
// platform: the new bytes go to a temporary file beside the target (a name
// of this process's own, TempFileName), are flushed to disk, and the file is
// moved over the target; a failure at any step removes the temporary file
// and leaves the target as it was. The platform gives the steps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "store/files/FileSystem.h"

namespace hetian {

// One replacement's system calls on a platform. A step that fails leaves the
// system's reason where RecordFailure finds it (errno, GetLastError), and
// ReplaceThroughTempFile calls RecordFailure before anything else.
class TempFileSteps {
  public:
    virtual ~TempFileSteps() = default;
    // Creates `temp` as a new file and opens it for writing. On failure,
    // `taken` says whether the name existed already (the next is tried).
    virtual bool CreateNew(const std::filesystem::path& temp, bool& taken) = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Flushes what was written through to the disk.
    virtual bool Flush() = 0;
    // Closes the file (also after a failure: it must then be removable).
    virtual bool Close() = 0;
    // Moves `temp` over `target` in one step (and makes the move durable).
    virtual bool MoveOver(const std::filesystem::path& temp,
                          const std::filesystem::path& target) = 0;
    virtual void Remove(const std::filesystem::path& temp) = 0;
    // Keeps the reason of the step that just failed as the calling thread's
    // last failure (FileSystem::LastFailure).
    virtual void RecordFailure() = 0;
};

// Replaces target with what source hands its sink, through the steps, the
// writes going out through one buffer. True when the target now holds the
// new bytes.
bool ReplaceThroughTempFile(TempFileSteps& steps, const std::filesystem::path& target,
                            uint32_t processId, const PieceSource& source);

}  // namespace hetian
