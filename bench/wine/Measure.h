// Clocks, memory figures and the result file of one measured process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hetian::bench {

// Milliseconds on the performance counter, from an arbitrary origin.
double NowMs();

// Milliseconds from this process's creation until now (wall clock), so that
// the start of the process under Wine is counted too.
double MsSinceProcessCreation();

struct MemoryFigures {
    double peakWorkingSetMb = 0;  // the highest resident size so far
    double peakPagefileMb = 0;    // the highest private (committed) size so far
};
MemoryFigures ProcessMemory();

// Handles this thread's messages until done() holds or timeoutMs passes;
// false on time-out.
template <typename Done>
bool PumpUntil(Done done, double timeoutMs) {
    const double deadline = NowMs() + timeoutMs;
    while (!done()) {
        if (NowMs() > deadline)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

// A measured process's findings, "key value" per line.
using Findings = std::map<std::string, double>;
bool WriteFindings(const std::filesystem::path& file, const Findings& findings);
bool ReadFindings(const std::filesystem::path& file, Findings& findings);

double Median(std::vector<double> values);

}  // namespace hetian::bench
