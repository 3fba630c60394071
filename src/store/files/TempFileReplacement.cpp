// The replacement through a temporary file, shared by the platform layers.
#include "store/files/TempFileReplacement.h"

#include "store/files/PieceWriter.h"
#include "store/files/TempFileName.h"

namespace hetian {

bool ReplaceThroughTempFile(TempFileSteps& steps, const std::filesystem::path& target,
                            uint32_t processId, const PieceSource& source) {
    // A name taken already (by a process still running, say) is passed
    // over for the next one.
    std::filesystem::path temp;
    bool created = false;
    for (int tries = 0; tries < 8 && !created; ++tries) {
        temp = TempFileName(target, processId);
        bool taken = false;
        created = steps.CreateNew(temp, taken);
        if (!created && !taken)
            break;
    }
    if (!created) {
        steps.RecordFailure();
        return false;
    }
    bool done =
        WriteStreamed(source, [&steps](std::string_view bytes) { return steps.Write(bytes); }) &&
        steps.Flush();
    if (!done)
        steps.RecordFailure();
    if (!steps.Close() && done) {
        steps.RecordFailure();
        done = false;
    }
    if (done && !steps.MoveOver(temp, target)) {
        steps.RecordFailure();
        done = false;
    }
    if (!done)
        steps.Remove(temp);
    return done;
}

}  // namespace hetian
