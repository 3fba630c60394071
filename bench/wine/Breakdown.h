// The steps under the program's start-up, save and recalculation, timed one
// by one over a data file (see Breakdown.cpp).
#pragma once

#include <filesystem>

#include "Measure.h"

namespace hetian::bench {

// Adds bd_*_ms figures; the data file is changed (saved over) on the way.
void MeasureBreakdown(const std::filesystem::path& dataFile, Findings& findings);

}  // namespace hetian::bench
