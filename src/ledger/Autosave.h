// Autosave: when the grid's changes are saved by themselves. A save is due
// once the user has stopped changing things for a while (kQuiet), and at
// the latest a fixed time after the first change not yet saved (kLongest),
// so a user who keeps typing still loses at most that much to a crash. A
// failed autosave is tried again after the same quiet time; the user is told
// of failures once, until a save succeeds again.
//
// The policy only decides; LedgerApp ticks it on the UI thread and runs the
// save itself on a worker (the same atomic save as 保存数据, no message box).
#pragma once

#include <chrono>
#include <cstdint>

namespace hetian {

class AutosavePolicy {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuiet{5000};
    static constexpr std::chrono::milliseconds kLongest{30000};
    // How often the shell ticks the policy.
    static constexpr std::chrono::milliseconds kTick{500};

    // The grid's change count as loaded: nothing to save yet.
    explicit AutosavePolicy(uint64_t changesAtStart = 0)
        : saved_(changesAtStart), seen_(changesAtStart) {}

    // True when a save of the grid as it is now is due. The caller then
    // saves and reports with Finished; no second save is due meanwhile.
    bool Due(uint64_t changes, Clock::time_point now);
    // The save started by the last Due ended. `changes` is the count Due
    // was given. True when the user is to be told of this failure (the first
    // of a run of failures).
    bool Finished(uint64_t changes, bool saved, Clock::time_point now);

  private:
    uint64_t saved_;  // the change count the file holds
    uint64_t seen_;   // the count at the last tick
    Clock::time_point lastChange_{};
    Clock::time_point firstUnsaved_{};
    bool unsavedSince_ = false;  // firstUnsaved_ is set
    bool saving_ = false;
    bool failureShown_ = false;
};

}  // namespace hetian
