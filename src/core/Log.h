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

// Runs work(); an exception it throws is recorded as "<where>: <what>" in the
// log (when there is one) and goes no further. True when work returned.
template <typename Work>
bool RunGuarded(LogPort* log, const char* where, Work&& work) noexcept {
    const char* what = "unknown exception";
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        what = "out of memory";
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (log != nullptr) {
        try {
            log->Record(Text(where) + ": " + what);
        } catch (...) {
            // Recording needs memory too; with none left the event is lost.
        }
    }
    return false;
}

}  // namespace hetian
