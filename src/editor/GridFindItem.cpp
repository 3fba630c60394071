// FindRowByFirstCell: a linear search over column 0.
#include "editor/GridFindItem.h"

namespace hetian {

namespace {

// Searches column 0 row by row, from the start row to the end and then, if asked, from the top;
// Matches compares byte by byte, folding only A to Z.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Matches(TextView cell, TextView text, bool partial) {
    // Partial needs a cell at least as long as the text: "12" finds "120", and an empty text
    // matches every row.
    if (partial ? cell.size() < text.size() : cell.size() != text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(cell[i]) != Lower(text[i]))
            return false;
    return true;
}

}  // namespace

int FindRowByFirstCell(const RecordGrid& grid, TextView text, int start, bool partial, bool wrap) {
    const int rows = grid.RowCount();
    if (start < 0 || start >= rows)
        start = 0;
    for (int r = start; r < rows; ++r)
        if (Matches(grid.GetCell(r, 0), text, partial))
            return r;
    if (wrap)
        for (int r = 0; r < start && r < rows; ++r)
            if (Matches(grid.GetCell(r, 0), text, partial))
                return r;
    return -1;
}

}  // namespace hetian
