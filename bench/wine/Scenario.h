// One measurement, run in a process of its own so that its peak memory is
// its own: which implementation, which operation, on how many rows.
#pragma once

#include <filesystem>
#include <string>

#include "Measure.h"

namespace hetian::bench {

struct Scenario {
    std::string op;                // "startup", "save", "recalc" or "ui"
    int rows = 0;                  // rows of the ledger
    std::filesystem::path ledger;  // the generated 数据.ini to start from
    std::filesystem::path folder;  // an empty program folder for this run
    double budgetMs = 0;           // naive only: stop a loop after this long
};

// Through the real MainWindow and LedgerApp.
Findings MeasureOurs(const Scenario& scenario);
// Through the naive implementation (NaiveLedger.h).
Findings MeasureNaive(const Scenario& scenario);

// Copies the scenario's ledger into its folder as 数据.ini.
bool PlaceLedger(const Scenario& scenario);
// Adds the process's peak memory figures.
void AddMemory(Findings& findings);

}  // namespace hetian::bench
