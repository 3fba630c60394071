// The program's log, and the guard every entry point from the system runs its
// work in: what went wrong where no one could be told is written down instead
// of crossing into code that cannot take a C++ exception.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "core/Text.h"

namespace hetian {

// One line per event, from any thread. Never throws.
class LogPort {
  public:
    virtual ~LogPort() = default;
    virtual void Record(TextView line) noexcept = 0;
};

// Records "<where>: <what>" in the log, if there is one. Never throws.
inline void RecordStopped(LogPort* log, const char* where, const char* what) noexcept {
    if (log == nullptr)
        return;
    try {
        log->Record(Text(where) + ": " + what);
    } catch (...) {
        // Recording needs memory too; with none left the event is lost.
    }
}

// Runs work(); an exception it throws is recorded as "<where>: <what>" in the
// log (when there is one) and goes no further. True when work returned.
// Recorded inside the handler: what() may point into the exception, which
// is gone once the handler ends.
template <typename Work>
bool RunGuarded(LogPort* log, const char* where, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        RecordStopped(log, where, "out of memory");
    } catch (const std::exception& e) {
        RecordStopped(log, where, e.what());
    } catch (...) {
        RecordStopped(log, where, "unknown exception");
    }
    return false;
}

}  // namespace hetian
