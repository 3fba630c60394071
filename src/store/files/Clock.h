// The local time as a port, so that tests can run a clock of their own (a
// hundred saves a minute apart take no hundred minutes).
#pragma once

#include <cstdint>
#include <ctime>

namespace hetian {

struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Seconds since 1970-01-01 00:00 of a local time taken as a plain calendar
// count (no time zone): enough to compare two local times and to subtract.
int64_t CalendarSeconds(const LocalTime& t);

// The local time of a moment (a file's write time, say), as the system
// clock gives local times.
LocalTime LocalTimeOf(std::time_t moment);

class ClockPort {
  public:
    virtual ~ClockPort() = default;
    virtual LocalTime Now() = 0;
};

// The system's local time.
ClockPort& SystemClock();

}  // namespace hetian
