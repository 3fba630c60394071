// Realistic data files for the scale scenario: N campaign rows of 19 fields
// (dates, GBK site names and campaign texts, web addresses, amounts), the
// stored totals and a skin number, in the layout the program writes.
#pragma once

#include <filesystem>

#include "core/RecordGrid.h"
#include "core/Text.h"

namespace hetian::bench {

// Row r (0-based) of the generated ledger: typed cells only, the derived
// columns (12, 15, 16, 17, 18) empty, as before a first recalculation.
RecordGrid::Row LedgerRow(int r);

// The derived columns of a row, as a recalculation writes them. Used to
// put every row in the state "recalculated since the last save" without
// timing a recalculation.
void FillDerivedColumns(RecordGrid::Row& row);

// Writes a 数据.ini of `rows` rows to the file; false on failure.
bool WriteLedgerFile(const std::filesystem::path& file, int rows);

}  // namespace hetian::bench
