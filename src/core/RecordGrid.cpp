// RecordGrid: rows stored as NUL-joined cell texts under one mutex.
#include "core/RecordGrid.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace hetian {

namespace {

// Start and end offsets of cell `column` inside a packed row.
std::pair<size_t, size_t> CellRange(const std::string& packed, int column) {
    size_t start = 0;
    // Needs a column in 0 .. kColumns - 1 and a packed row with all its separators: a failed find
    // gives npos, and npos + 1 is 0, so the search would silently start over at the first cell. In
    // "7\0ab\0x", column 1 skips one NUL and gives the range 2 to 4.
    for (int c = 0; c < column; ++c) start = packed.find('\0', start) + 1;
    size_t end = packed.find('\0', start);
    if (end == std::string::npos)
        end = packed.size();
    return {start, end};
}

// Cuts text at its first NUL. A NUL kept inside a cell would count as a separator and move the
// cells after it one column on.
TextView UpToNul(TextView text) {
    size_t nul = text.find('\0');
    return nul == TextView::npos ? text : text.substr(0, nul);
}

std::string Pack(const RecordGrid::Row& row) {
    std::string packed;
    // Room for the separators as well as the cells, so the appends below do not have to grow the
    // string.
    size_t size = RecordGrid::kColumns;
    for (const Text& cell : row) size += cell.size();
    packed.reserve(size);
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        if (c > 0)
            packed.push_back('\0');
        packed.append(UpToNul(row[c]));
    }
    return packed;
}

}  // namespace

int RecordGrid::RowCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(rows_.size());
}

// A position outside the grid gives an empty text, which a caller cannot tell from an empty cell.
Text RecordGrid::GetCell(int row, int column) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kColumns) {
        return {};
    }
    const std::string& packed = rows_[row];
    auto [start, end] = CellRange(packed, column);
    return packed.substr(start, end - start);
}

// True means that the position exists, not that something changed: writing the text already there
// returns true without notifying the listener.
bool RecordGrid::SetCell(int row, int column, TextView text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kColumns) {
            return false;
        }
        std::string& packed = rows_[row];
        auto [start, end] = CellRange(packed, column);
        TextView value = UpToNul(text);
        if (TextView(packed).substr(start, end - start) == value)
            return true;
        // The row's length after the edit: a 30-byte row whose "100" becomes "2500" needs 30 - 3 +
        // 4 = 31 bytes. If the string already has that room, the cell is replaced in place.
        const size_t size = packed.size() - (end - start) + value.size();
        if (size <= packed.capacity()) {
            packed.replace(start, end - start, value.data(), value.size());
        } else {
            // Grown to the exact size: replace() would double the capacity,
            // and 100,000 edited rows would take twice their room.
            std::string rebuilt;
            rebuilt.reserve(size);
            rebuilt.append(packed, 0, start).append(value).append(packed, end, std::string::npos);
            packed.swap(rebuilt);
        }
    }
    // The inner block has ended and released the mutex, which Notify locks again; called inside
    // the block, it would lock a std::mutex this thread already holds.
    Notify(Change::Cells);
    return true;
}

int RecordGrid::InsertRow(int position, TextView firstCell) {
    int index;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string packed(UpToNul(firstCell));
        // One cell is followed by kColumns - 1 separators, so the new row has its full set of
        // cells, the others empty.
        packed.append(kColumns - 1, '\0');
        int count = static_cast<int>(rows_.size());
        // Clamped, not refused: with 3 rows, position -1 inserts at 0 and position 9 at 3, after
        // the last row. The caller gets the index really used.
        index = position < 0 ? 0 : (position > count ? count : position);
        rows_.insert(rows_.begin() + index, std::move(packed));
    }
    Notify(Change::Rows);
    return index;
}

// The start of every cell of a packed row, plus one past the end of the
// last: cell c is [starts[c], starts[c + 1] - 1).
std::array<size_t, RecordGrid::kColumns + 1> CellStarts(const std::string& packed) {
    std::array<size_t, RecordGrid::kColumns + 1> starts{};
    size_t at = 0;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        starts[static_cast<size_t>(c)] = at;
        const size_t nul = packed.find('\0', at);
        at = (nul == std::string::npos ? packed.size() : nul) + 1;
    }
    // The last cell has no NUL after it. This entry stands for the start of a cell behind it, so
    // that starts[c + 1] - 1 is the end of the last cell too. For a row ending in "x" at offset
    // 40, the size is 41, the entry 42 and the end 41.
    starts[RecordGrid::kColumns] = packed.size() + 1;
    return starts;
}

// Reads the cells under one lock, so they all come from the same state of the row. texts must have
// room for count entries; each is overwritten or cleared, so a caller that reuses the array from
// row to row keeps nothing of the row before.
void RecordGrid::GetCells(int row, const int* columns, size_t count, Text* texts) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool inside = row >= 0 && row < static_cast<int>(rows_.size());
    if (!inside) {
        for (size_t i = 0; i < count; ++i) texts[i].clear();
        return;
    }
    const std::string& packed = rows_[static_cast<size_t>(row)];
    const auto starts = CellStarts(packed);
    for (size_t i = 0; i < count; ++i) {
        const int c = columns[i];
        if (c < 0 || c >= kColumns) {
            texts[i].clear();
            continue;
        }
        const size_t start = starts[static_cast<size_t>(c)];
        texts[i].assign(packed, start, starts[static_cast<size_t>(c) + 1] - 1 - start);
    }
}

// Writes several cells as one change, with at most one notification. Columns outside the grid are
// skipped and the result is still true; false means only that the row does not exist.
bool RecordGrid::SetCells(int row, const CellText* cells, size_t count) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            return false;
        std::string& packed = rows_[static_cast<size_t>(row)];
        const auto starts = CellStarts(packed);
        // The new text of each column: the old one unless a cell names it
        // (the last one given wins).
        std::array<TextView, kColumns> texts;
        // These are views into packed, not copies, so packed must stay untouched until rebuilt has
        // been filled from them.
        for (int c = 0; c < kColumns; ++c) {
            const size_t start = starts[static_cast<size_t>(c)];
            texts[static_cast<size_t>(c)] =
                TextView(packed).substr(start, starts[static_cast<size_t>(c) + 1] - 1 - start);
        }
        for (size_t i = 0; i < count; ++i) {
            const int c = cells[i].column;
            if (c < 0 || c >= kColumns)
                continue;
            texts[static_cast<size_t>(c)] = UpToNul(cells[i].text);
        }
        // Compared after all cells are applied, so a cell named twice counts only with its final
        // text. If nothing differs, the row is left alone and no one is notified, as when a
        // recalculation gives the same results again.
        for (int c = 0; c < kColumns && !changed; ++c) {
            const size_t start = starts[static_cast<size_t>(c)];
            changed =
                texts[static_cast<size_t>(c)] !=
                TextView(packed).substr(start, starts[static_cast<size_t>(c) + 1] - 1 - start);
        }
        if (changed) {
            std::string rebuilt;
            size_t size = kColumns - 1;
            for (const TextView& t : texts) size += t.size();
            rebuilt.reserve(size);
            for (int c = 0; c < kColumns; ++c) {
                if (c > 0)
                    rebuilt.push_back('\0');
                rebuilt.append(texts[static_cast<size_t>(c)]);
            }
            // From here on the views in texts must not be used: the characters they were taken
            // from no longer belong to packed.
            packed.swap(rebuilt);
        }
    }
    if (changed)
        Notify(Change::Cells);
    return true;
}

RecordGrid::Row RecordGrid::GetRow(int row) const {
    Row out;
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return out;
    const std::string& packed = rows_[row];
    size_t start = 0;
    for (int c = 0; c < kColumns; ++c) {
        size_t end = packed.find('\0', start);
        // Only the last cell gets here, as it ends with the row and not with a separator.
        if (end == std::string::npos)
            end = packed.size();
        out[c].assign(packed, start, end - start);
        start = end + 1;
    }
    return out;
}

// The rows are packed under one lock and reported once, however many there are. An empty list
// notifies no one, and the caller's vector is empty afterwards.
void RecordGrid::AppendRows(std::vector<Row>&& rows) {
    if (rows.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rows_.reserve(rows_.size() + rows.size());
        for (const Row& row : rows) rows_.push_back(Pack(row));
    }
    rows.clear();
    Notify(Change::Rows);
}

void RecordGrid::RowBuilder::Add(TextView cell) {
    // Cells beyond the last column are dropped, so a builder never holds more than kColumns cells.
    if (cells_ == kColumns)
        return;
    if (cells_ > 0)
        packed_.push_back('\0');
    packed_.append(UpToNul(cell));
    ++cells_;
}

void RecordGrid::AppendRows(std::vector<RowBuilder>&& rows) {
    if (rows.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rows_.reserve(rows_.size() + rows.size());
        for (RowBuilder& row : rows) {
            // A builder without cells first gets one empty cell. The padding below counts on that:
            // kColumns separators after no cell at all would make a row one cell too long.
            if (row.cells_ == 0)
                row.Add({});
            // A builder with 3 cells already holds 2 separators; kColumns - 3 more bring it to the
            // kColumns - 1 that every packed row has.
            row.packed_.append(static_cast<size_t>(kColumns - row.cells_), '\0');
            rows_.push_back(std::move(row.packed_));
        }
    }
    rows.clear();
    Notify(Change::Rows);
}

void RecordGrid::AppendJoinedCells(int row, int firstColumn, char after, Text& out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || firstColumn < 0 ||
        firstColumn >= kColumns)
        return;
    const std::string& packed = rows_[static_cast<size_t>(row)];
    const size_t start = CellRange(packed, firstColumn).first;
    // Remembers where the new part begins, so that whatever the caller already had in out is not
    // searched for NULs.
    const size_t at = out.size();
    // Copies the rest of the row in one go. Cells contain no NUL of their own, so each NUL copied
    // is a separator: cells "a" and "b" with after ';' become "a;b;".
    out.append(packed, start, std::string::npos);
    out.push_back(after);
    // The separators between cells become `after` as well.
    for (size_t i = at; i + 1 < out.size(); ++i)
        if (out[i] == '\0')
            out[i] = after;
}

// Visits rows from first in steps of step, backwards if it is negative, and returns the row at
// which visit returned false, or -1 if none did. The mutex is held throughout, so visit must not
// call methods of this grid that lock it, and must not keep the view it is given.
int RecordGrid::ScanRows(int first, int step,
                         const std::function<bool(int row, TextView packed)>& visit) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const int count = static_cast<int>(rows_.size());
    // A step of 0 would visit the same row again and again with the mutex held.
    if (step == 0)
        return -1;
    for (int r = first; r >= 0 && r < count; r += step)
        if (!visit(r, rows_[static_cast<size_t>(r)]))
            return r;
    return -1;
}

RecordGrid::RowBlock::RowBlock(const std::vector<Row>& rows) {
    packed_.reserve(rows.size());
    for (const Row& row : rows) packed_.push_back(Pack(row));
}

RecordGrid::Row RecordGrid::RowBlock::Get(int i) const {
    Row out;
    if (i < 0 || i >= Count())
        return out;
    const std::string& packed = packed_[static_cast<size_t>(i)];
    const auto starts = CellStarts(packed);
    for (int c = 0; c < kColumns; ++c) {
        const size_t start = starts[static_cast<size_t>(c)];
        out[static_cast<size_t>(c)].assign(packed, start,
                                           starts[static_cast<size_t>(c) + 1] - 1 - start);
    }
    return out;
}

size_t RecordGrid::RowBlock::Bytes() const {
    // Counts capacity, not size, because reserved room takes memory whether it is used or not.
    size_t bytes = packed_.capacity() * sizeof(std::string);
    for (const std::string& row : packed_) {
        // A string's own room holds 15 bytes; longer rows have a block of
        // their own on the heap.
        if (row.capacity() > 15)
            bytes += row.capacity() + 1;
    }
    return bytes;
}

RecordGrid::RowBlock RecordGrid::TakeRows(int first, int count) {
    RowBlock taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int size = static_cast<int>(rows_.size());
        first = std::max(first, 0);
        // Compared by subtraction because first + count could overflow for a very large count.
        // With 10 rows, first 8 and count 5, 5 > 2 gives last = 10, so two rows are taken.
        const int last = count > size - first ? size : first + count;  // one past
        if (first >= last)
            return taken;
        auto from = rows_.begin() + first;
        auto to = rows_.begin() + last;
        taken.packed_.assign(std::make_move_iterator(from), std::make_move_iterator(to));
        // Moving left emptied strings in these places; they must go before the mutex is released,
        // or another thread would find rows without separators.
        rows_.erase(from, to);
    }
    Notify(Change::Rows);
    return taken;
}

int RecordGrid::InsertRows(int position, RowBlock&& rows) {
    int index;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int size = static_cast<int>(rows_.size());
        index = position < 0 ? 0 : (position > size ? size : position);
        if (rows.packed_.empty())
            return index;
        rows_.insert(rows_.begin() + index, std::make_move_iterator(rows.packed_.begin()),
                     std::make_move_iterator(rows.packed_.end()));
    }
    // The strings left here have been moved from; clearing them makes the block count 0 rows.
    rows.packed_.clear();
    rows.packed_.shrink_to_fit();
    Notify(Change::Rows);
    return index;
}

// Makes the first cell of each row from first on its row number, counted from 1. If before is
// given, it receives the index and old text of just the rows that change, added behind what it
// already holds.
void RecordGrid::Renumber(int first, std::vector<std::pair<int, Text>>* before) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int size = static_cast<int>(rows_.size());
        for (int r = std::max(first, 0); r < size; ++r) {
            std::string& packed = rows_[static_cast<size_t>(r)];
            const size_t end = packed.find('\0');
            const std::string number = std::to_string(r + 1);
            if (TextView(packed).substr(0, end) == number)
                continue;
            if (before != nullptr)
                before->emplace_back(r, packed.substr(0, end));
            std::string rebuilt;
            // The row from its first separator on, plus the new number: when "9" becomes "10" in a
            // 30-byte row, 30 - 1 + 2 = 31.
            rebuilt.reserve(packed.size() - end + number.size());
            rebuilt.append(number).append(packed, end, std::string::npos);
            packed.swap(rebuilt);
            changed = true;
        }
    }
    if (changed)
        Notify(Change::Cells);
}

// order[i] is the present index of the row that goes to place i: rows A, B, C with order 2, 0, 1
// become C, A, B.
bool RecordGrid::Reorder(const std::vector<int>& order) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t size = rows_.size();
        if (order.size() != size)
            return false;
        // The whole order is checked before a row is moved, so a refused order changes nothing.
        // With the right length, no index out of range and none twice, each row is named exactly
        // once; a repeated index would move an already emptied string.
        std::vector<bool> seen(size, false);
        for (int from : order) {
            if (from < 0 || static_cast<size_t>(from) >= size || seen[static_cast<size_t>(from)])
                return false;
            seen[static_cast<size_t>(from)] = true;
        }
        std::vector<std::string> reordered;
        reordered.reserve(size);
        for (int from : order) reordered.push_back(std::move(rows_[static_cast<size_t>(from)]));
        rows_.swap(reordered);
    }
    // Reported as Cells because the number of rows stays the same.
    Notify(Change::Cells);
    return true;
}

// Replaces the listener. A Notify under way on another thread may have copied the earlier one
// already and can still call it after this returns.
void RecordGrid::SetListener(Listener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

// Must be called without the mutex, which it takes itself. The listener runs on the thread that
// made the change.
void RecordGrid::Notify(Change change) const {
    ++changes_;
    Listener listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock and called after it, so the listener can read the grid without
        // locking the mutex twice, and SetListener cannot replace it in the middle of a call.
        listener = listener_;
    }
    if (listener)
        listener(change);
}

}  // namespace hetian
