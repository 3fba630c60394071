// SystemClock: the local time from the C library, and CalendarSeconds, the
// seconds of a civil date and time counted from 1970.
#include <ctime>

#include "store/files/Clock.h"

namespace hetian {

int64_t CalendarSeconds(const LocalTime& t) {
    // Days from the civil date (the proleptic Gregorian calendar).
    const int64_t y = t.year - (t.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t m = t.month;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalTime LocalTimeOf(std::time_t moment) {
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &moment);
#else
    localtime_r(&moment, &tm);
#endif
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {

class LocalClock : public ClockPort {
  public:
    LocalTime Now() override { return LocalTimeOf(std::time(nullptr)); }
};

}  // namespace

ClockPort& SystemClock() {
    static LocalClock clock;
    return clock;
}

}  // namespace hetian
