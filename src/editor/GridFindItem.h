// The list view's question "which row has this text?" (its owner-data find,
// asked for instance by a search by typing), answered from the grid: the
// text of a row is its first cell, column 0 "序号".
#pragma once

#include "core/RecordGrid.h"
#include "core/Text.h"

namespace hetian {

// The first row from `start` on (0 when start is out of range) whose column
// 0 equals `text` or, with `partial`, begins with it (ASCII letters compared
// without case, as the list view does); with `wrap` the search goes on from
// row 0 up to start. -1 when no row matches.
int FindRowByFirstCell(const RecordGrid& grid, TextView text, int start, bool partial, bool wrap);

}  // namespace hetian
