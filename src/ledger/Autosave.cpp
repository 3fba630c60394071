// AutosavePolicy: when a quiet spell or the longest wait makes a save due.
#include "ledger/Autosave.h"

namespace hetian {

bool AutosavePolicy::Due(uint64_t changes, Clock::time_point now) {
    if (changes != seen_) {
        seen_ = changes;
        lastChange_ = now;
        if (!unsavedSince_) {
            unsavedSince_ = true;
            firstUnsaved_ = now;
        }
    }
    if (saving_ || changes == saved_)
        return false;
    if (now - lastChange_ < kQuiet && now - firstUnsaved_ < kLongest)
        return false;
    saving_ = true;
    return true;
}

bool AutosavePolicy::Finished(uint64_t changes, bool saved, Clock::time_point now) {
    saving_ = false;
    if (saved) {
        saved_ = changes;
        failureShown_ = false;
        // Changes made while the save ran start the next span.
        unsavedSince_ = seen_ != saved_;
        firstUnsaved_ = lastChange_;
        return false;
    }
    // Tried again once another quiet span has passed, not at every tick.
    lastChange_ = now;
    firstUnsaved_ = now;
    const bool tell = !failureShown_;
    failureShown_ = true;
    return tell;
}

}  // namespace hetian
