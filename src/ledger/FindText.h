// Finding a text in the ledger's cells, as the find box does: ASCII letters
// match whatever their case, everything else byte for byte, and only at
// character boundaries, so a GBK character's second byte (which may look like
// an ASCII letter) never matches, nor is it ever folded.
#pragma once

#include "core/RecordGrid.h"
#include "core/Text.h"
#include "editor/CurrentCell.h"

namespace hetian {

// The needle as matched: ASCII letters made lower case (never a GBK byte).
Text FoldForFind(TextView needle);

// True when the cell holds the folded needle (not empty).
bool CellContains(TextView cell, TextView foldedNeedle);

// Searches the cells after `from` (forward, row by row and in each row by
// column) or before it (backward), wrapping round the ledger once; `from`
// itself is looked at last. A `from` outside the grid starts at the first
// cell (forward) or the last (backward). False when no cell matches.
bool FindCell(const RecordGrid& grid, TextView needle, CellPosition from, bool forward,
              CellPosition& found);

}  // namespace hetian
