// The measured process's clocks (QueryPerformanceCounter, time since the
// process was created), its memory figures and its result file.
#include "Measure.h"

#include <psapi.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace hetian::bench {

double NowMs() {
    // The tick rate stays fixed while the system runs, so the first call reads it once and later
    // calls, from worker threads too, reuse it. At 10,000,000 ticks a second ticksPerMs is 10,000,
    // and 25,000 ticks make 2.5 ms.
    static const double ticksPerMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerMs;
}

namespace {

uint64_t Ticks100ns(const FILETIME& t) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

double MsSinceProcessCreation() {
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    GetSystemTimeAsFileTime(&now);
    // Both times count units of 100 ns, 10,000 to a millisecond; subtracting as integers keeps the
    // digits a double would round off.
    return static_cast<double>(Ticks100ns(now) - Ticks100ns(created)) / 10000.0;
}

MemoryFigures ProcessMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    MemoryFigures figures;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
        figures.peakWorkingSetMb = static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0;
        figures.peakPagefileMb = static_cast<double>(counters.PeakPagefileUsage) / 1048576.0;
    }
    return figures;
}

bool WriteFindings(const std::filesystem::path& file, const Findings& findings) {
    std::ofstream out(file, std::ios::trunc);
    for (const auto& [key, value] : findings) out << key << ' ' << value << '\n';
    return static_cast<bool>(out);
}

// Skips lines that do not parse as key and number, and keeps entries already in findings unless
// the file has their key. A key must hold no blanks, because >> stops at one.
bool ReadFindings(const std::filesystem::path& file, Findings& findings) {
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        if (fields >> key >> value)
            findings[key] = value;
    }
    return true;
}

// Sorts its own copy, so the caller's order stays; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace hetian::bench
