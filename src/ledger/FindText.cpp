// FindCell: the next (or previous) cell holding a text, ASCII case folded,
// matched at GBK character boundaries only.
#include "ledger/FindText.h"

#include <array>

namespace hetian {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Cell starts and ends of a packed row (20 cells joined by NUL bytes).
std::array<TextView, RecordGrid::kColumns> SplitPacked(TextView packed) {
    std::array<TextView, RecordGrid::kColumns> cells{};
    size_t start = 0;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        size_t end = packed.find('\0', start);
        if (end == TextView::npos)
            end = packed.size();
        cells[static_cast<size_t>(c)] = packed.substr(start, end - start);
        start = end < packed.size() ? end + 1 : end;
    }
    return cells;
}

}  // namespace

Text FoldForFind(TextView needle) {
    Text folded(needle);
    for (size_t i = 0; i < folded.size(); ++i) {
        if (IsGbkLeadByte(static_cast<unsigned char>(folded[i])))
            ++i;  // the pair stays as it is
        else
            folded[i] = Lower(folded[i]);
    }
    return folded;
}

bool CellContains(TextView cell, TextView needle) {
    if (needle.empty() || cell.size() < needle.size())
        return false;
    const size_t last = cell.size() - needle.size();
    const char first = needle[0];
    for (size_t at = 0; at <= last;) {
        const char c = cell[at];
        if (Lower(c) == first) {
            // Both texts are walked in step from a character boundary: where
            // the needle has a lead byte the cell must have the same byte (a
            // lead byte too), and the second bytes are compared unfolded.
            size_t i = 0;
            while (i < needle.size()) {
                if (IsGbkLeadByte(static_cast<unsigned char>(needle[i]))) {
                    const size_t width = i + 1 < needle.size() ? 2 : 1;
                    if (cell.compare(at + i, width, needle.substr(i, width)) != 0)
                        break;
                    i += width;
                } else {
                    if (Lower(cell[at + i]) != needle[i])
                        break;
                    ++i;
                }
            }
            if (i == needle.size())
                return true;
        }
        at += IsGbkLeadByte(static_cast<unsigned char>(c)) ? 2 : 1;
    }
    return false;
}

bool FindCell(const RecordGrid& grid, TextView needle, CellPosition from, bool forward,
              CellPosition& found) {
    const Text folded = FoldForFind(needle);
    const int rows = grid.RowCount();
    if (folded.empty() || rows == 0)
        return false;
    constexpr int kColumns = RecordGrid::kColumns;
    if (from.row < 0 || from.row >= rows || from.column < 0 || from.column >= kColumns)
        from = forward ? CellPosition{rows - 1, kColumns - 1} : CellPosition{0, 0};
    const int step = forward ? 1 : -1;
    bool got = false;
    // Pass 0: from the row of `from` to the end (in the direction), in its
    // own row only the cells past `from`. Pass 1: from the other end back to
    // the row of `from`, in its row only the cells up to `from` itself.
    for (int pass = 0; pass < 2 && !got; ++pass) {
        const int first = pass == 0 ? from.row : (forward ? 0 : rows - 1);
        grid.ScanRows(first, step, [&](int row, TextView packed) {
            if (pass == 1 && (forward ? row > from.row : row < from.row))
                return false;  // round the whole ledger: nothing matches
            const auto cells = SplitPacked(packed);
            for (int k = 0; k < kColumns; ++k) {
                const int column = forward ? k : kColumns - 1 - k;
                if (row == from.row) {
                    const bool past = forward ? column > from.column : column < from.column;
                    if (pass == 0 ? !past : past)
                        continue;
                }
                if (CellContains(cells[static_cast<size_t>(column)], folded)) {
                    found = {row, column};
                    got = true;
                    return false;
                }
            }
            return true;
        });
    }
    return got;
}

}  // namespace hetian
