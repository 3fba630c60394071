// Sorting the ledger's rows by one column, as a click on its header does:
// amounts, counts and the derived columns by their value (as TextToInt reads
// them, so an empty cell counts 0 and "100元" 100), dates by date where they
// read as one (the others after them, in text order), every other column in
// the collation's order. Stable: rows that compare equal keep their order,
// in either direction. A second click on the same column reverses it.
#pragma once

#include <vector>

#include "core/RecordGrid.h"
#include "ports/CollationPort.h"

namespace hetian {

enum class SortKind { Number, Date, Text };
SortKind SortKindOf(int column);

// A date read from a cell: 2016-01-02, 2016/1/2, 2016.1.2, 2016年1月2日 or
// 20160102 (full-width digits too, blanks around, anything after the date
// ignored). False when the text does not start with one.
bool ReadDate(TextView text, int& year, int& month, int& day);

struct SortOrder {
    int column = -1;  // -1: not sorted
    bool descending = false;
};
// The order after a click on the column's header.
SortOrder NextSortOrder(SortOrder current, int column);

// The new order of rows whose cells in the sorted column are `cells`: new
// row i is old row result[i].
std::vector<int> SortedOrder(const std::vector<Text>& cells, SortOrder order,
                             CollationPort& collation);

// Sorts the rows and numbers them 1..N again in column 0.
void SortRows(std::vector<RecordGrid::Row>& rows, SortOrder order, CollationPort& collation);

}  // namespace hetian
