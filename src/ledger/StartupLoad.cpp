// OpenDataFile: the writer lock and the first read of the data file, with
// the question (重试 / 只读打开 / 退出) when either fails.
#include "ledger/StartupLoad.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/GbkText.h"
#include "core/Texts.h"

namespace hetian {

namespace {

// A file held for a moment (a scanner, an indexer) is read again once
// before the user is asked. The file layer retries a held file for about a
// second itself; this covers a layer that cannot tell why a read failed.
constexpr auto kReadAgainAfter = std::chrono::milliseconds(200);

Text ChoicesAfter(const Text& message, bool retry) {
    Text text = message + "\r\n\r\n";
    if (retry)
        text += texts::kRetryChoiceText;
    return text + texts::kReadOnlyChoiceText;
}

}  // namespace

OpenedDataFile OpenDataFile(DataFile& file, FileSystem& files, MessagePort& messages,
                            std::unique_ptr<FileLock>& lock) {
    OpenedDataFile opened;
    const Text path = PathToGbk(file.Path());
    const LockResult locked = files.LockForWriting(file.Path(), lock);
    if (locked != LockResult::Locked) {
        // A lock that cannot be made proves no more than one held elsewhere:
        // another copy may be writing, so this one is not the writer.
        Text message = texts::kAlreadyOpenText + path;
        if (locked == LockResult::Failed) {
            message = texts::kLockFailedText + PathToGbk(LockFileName(file.Path()));
            const std::string why = files.LastFailure();
            if (!why.empty())
                message += "\r\n" + why;
        }
        const int choice = messages.Choose(ChoicesAfter(message, false), texts::kStartCaption,
                                           {texts::kOpenReadOnlyButton, texts::kQuitButton});
        if (choice != 0)
            return opened;  // Quit
        file.SetReadOnly();
    }
    bool readAgain = true;
    for (;;) {
        opened.stored = file.TakeSnapshot();
        if (opened.stored->Read() != ReadResult::Failed)
            break;
        if (readAgain && opened.stored->ReadAgainMayHelp()) {
            readAgain = false;
            std::this_thread::sleep_for(kReadAgainAfter);
            continue;
        }
        Text message = texts::kReadFailedText + path;
        if (!opened.stored->Failure().empty())
            message += "\r\n" + opened.stored->Failure();
        const int choice =
            messages.Choose(ChoicesAfter(message, true), texts::kStartCaption,
                            {texts::kRetryButton, texts::kOpenReadOnlyButton, texts::kQuitButton});
        if (choice == 0)
            continue;
        if (choice != 1) {
            opened.stored.reset();
            return opened;  // Quit
        }
        // What could be read (nothing, or a marked file's decoded text) is
        // shown; the file is never written, so what the grid holds cannot
        // replace its rows. A run that never writes holds no writer lock: a
        // later copy may be the writer.
        file.SetReadOnly();
        lock.reset();
        break;
    }
    opened.as = file.ReadOnly() ? StartAs::ReadOnly : StartAs::Writer;
    return opened;
}

}  // namespace hetian
