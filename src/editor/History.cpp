// GridHistory: steps of changes, each kept with what it replaced.
#include "editor/History.h"

#include <algorithm>
#include <utility>

namespace hetian {

namespace {

// The texts of the given columns of a row, NUL-joined in column order.
std::string JoinColumns(const RecordGrid::Row& row, uint32_t columns) {
    // The separator depends on a flag, not on whether the joined text is empty, because a first
    // cell may be empty: "" and "B" must give a NUL followed by "B", or SetJoined would put "B"
    // into the first column.
    std::string joined;
    bool first = true;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        if (!(columns & (1u << c)))
            continue;
        if (!first)
            joined.push_back('\0');
        joined.append(row[static_cast<size_t>(c)]);
        first = false;
    }
    return joined;
}

// Writes the NUL-joined texts back into the given columns of a row.
void SetJoined(RecordGrid& grid, int row, uint32_t columns, const std::string& joined) {
    RecordGrid::CellText cells[RecordGrid::kColumns];
    size_t count = 0;
    size_t at = 0;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        if (!(columns & (1u << c)))
            continue;
        // The last text has no NUL after it and runs to the end. The views point into joined,
        // which therefore has to outlive the SetCells call below.
        size_t end = joined.find('\0', at);
        if (end == std::string::npos)
            end = joined.size();
        cells[count++] = {c, TextView(joined).substr(at, end - at)};
        at = end + 1;
    }
    grid.SetCells(row, cells, count);
}

size_t TextBytes(const std::string& text) {
    // Capacity above 15 is counted as a separate buffer with its terminator; shorter texts are
    // taken to lie inside the string object.
    return sizeof(std::string) + (text.capacity() > 15 ? text.capacity() + 1 : 0);
}

}  // namespace

void GridStep::Mark(int row, int column) {
    // Only the first change sets the place; later ones in the same step leave it alone.
    if (place_.row < 0) {
        place_.row = row;
        place_.column = column;
    }
}

void GridStep::SetCells(int row, const RecordGrid::CellText* cells, size_t count) {
    const RecordGrid::Row old = grid_->GetRow(row);
    if (row < 0 || row >= grid_->RowCount())
        return;
    RecordGrid::Row now = old;
    uint32_t columns = 0;
    int firstColumn = RecordGrid::kColumns;
    for (size_t i = 0; i < count; ++i) {
        const int c = cells[i].column;
        if (c < 0 || c >= RecordGrid::kColumns)
            continue;
        TextView text = cells[i].text;
        // Text is cut at its first NUL, since the joined form uses NUL as its separator. If a
        // column is listed twice, the later text wins.
        text = text.substr(0, text.find('\0'));
        now[static_cast<size_t>(c)] = Text(text);
    }
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        // Comparing whole rows after all texts are in place drops cells set to what they already
        // held, so a call that changes nothing adds no change and leaves the step empty.
        if (now[static_cast<size_t>(c)] != old[static_cast<size_t>(c)]) {
            columns |= 1u << c;
            firstColumn = std::min(firstColumn, c);
        }
    }
    if (columns == 0)
        return;
    Change change(Change::Kind::Cells);
    change.row = row;
    change.columns = columns;
    change.before = JoinColumns(old, columns);
    change.after = JoinColumns(now, columns);
    // Bytes counts capacity, so spare room would use up the history's limit.
    change.before.shrink_to_fit();
    change.after.shrink_to_fit();
    SetJoined(*grid_, row, columns, change.after);
    changes_.push_back(std::move(change));
    Mark(row, firstColumn);
}

void GridStep::SetCellReplacing(int row, int column, TextView was, TextView text) {
    if (row < 0 || row >= grid_->RowCount() || column < 0 || column >= RecordGrid::kColumns)
        return;
    const Text before(was.substr(0, was.find('\0')));
    const Text after(text.substr(0, text.find('\0')));
    // Writing the cell and recording the change are decided separately. If the cell held "A"
    // before, already shows "AB" and "AB" is committed, nothing is written but A to AB is
    // recorded; if "A" is committed, the cell is set back and no change is kept.
    if (grid_->GetCell(row, column) != after)
        grid_->SetCell(row, column, after);
    if (before == after)
        return;
    Change change(Change::Kind::Cells);
    change.row = row;
    change.columns = 1u << column;
    change.before = before;
    change.after = after;
    changes_.push_back(std::move(change));
    Mark(row, column);
}

int GridStep::InsertRows(int position, RecordGrid::RowBlock&& rows) {
    Change change(Change::Kind::RowsIn);
    // The count is taken before the block is moved, and stays in the change because the block is
    // empty while its rows are in the grid; undo needs it to take them out again.
    change.count = rows.Count();
    if (change.count == 0)
        return position;
    change.rows = std::move(rows);
    change.row = std::clamp(position, 0, grid_->RowCount());
    Apply(change, true);
    Mark(change.row, 0);
    const int at = change.row;
    changes_.push_back(std::move(change));
    return at;
}

void GridStep::NoteInsertedRows(int first, int count) {
    if (count <= 0 || first < 0)
        return;
    // Nothing is applied, as the rows are already in place. The change holds no rows and no old
    // numbers until an undo takes the rows out.
    Change change(Change::Kind::RowsIn);
    change.row = first;
    change.count = count;
    Mark(first, 0);
    changes_.push_back(std::move(change));
}

void GridStep::RemoveRows(int first, int count) {
    const int rows = grid_->RowCount();
    first = std::max(first, 0);
    // A range reaching past the end is cut: 5 rows from row 8 of 10 removes 2.
    count = std::min(count, rows - first);
    if (count <= 0)
        return;
    Change change(Change::Kind::RowsOut);
    change.row = first;
    change.count = count;
    Apply(change, true);
    Mark(first, 0);
    changes_.push_back(std::move(change));
}

bool GridStep::Reorder(const std::vector<int>& order) {
    Change change(Change::Kind::Order);
    change.order = order;
    // The grid is asked first and the change kept only if it accepts the order, so a refused one
    // leaves the step as it was.
    if (!grid_->Reorder(order))
        return false;
    grid_->Renumber(0, &change.numbers);
    Mark(0, 0);
    changes_.push_back(std::move(change));
    return true;
}

// Forward makes the change, backward takes it back; each leaves the grid as
// the other found it.
void GridStep::Apply(Change& change, bool forward) {
    using Kind = Change::Kind;
    switch (change.kind) {
        case Kind::Cells:
            SetJoined(*grid_, change.row, change.columns, forward ? change.after : change.before);
            return;
        case Kind::RowsIn:
        case Kind::RowsOut: {
            // Making an insertion and taking back a removal both put rows in; the other two
            // combinations take them out.
            const bool putIn = (change.kind == Kind::RowsIn) == forward;
            if (forward) {
                if (putIn)
                    grid_->InsertRows(change.row, std::move(change.rows));
                else
                    change.rows = grid_->TakeRows(change.row, change.count);
                change.numbers.clear();
                // Renumbering comes after the rows have moved, so the kept pairs use the new row
                // indexes. Removing row 2 of five rows numbered 1 to 5 leaves "4" and "5" at rows
                // 2 and 3, and these are the texts kept for undo.
                grid_->Renumber(change.row, &change.numbers);
            } else {
                // The numbers go back first: they name rows as they are now.
                RestoreNumbers(change);
                if (putIn)
                    grid_->InsertRows(change.row, std::move(change.rows));
                else
                    change.rows = grid_->TakeRows(change.row, change.count);
            }
            change.numbers.shrink_to_fit();
            return;
        }
        case Kind::Order: {
            if (forward) {
                grid_->Reorder(change.order);
                change.numbers.clear();
                grid_->Renumber(0, &change.numbers);
            } else {
                RestoreNumbers(change);
                std::vector<int> inverse(change.order.size());
                for (size_t i = 0; i < change.order.size(); ++i)
                    inverse[static_cast<size_t>(change.order[i])] = static_cast<int>(i);
                grid_->Reorder(inverse);
            }
            return;
        }
    }
}

void GridStep::RestoreNumbers(Change& change) {
    for (auto it = change.numbers.rbegin(); it != change.numbers.rend(); ++it)
        grid_->SetCell(it->first, 0, it->second);
    change.numbers.clear();
}

void GridStep::Undo() {
    // Later changes name rows as earlier ones left them, so they have to be taken back last to
    // first.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) Apply(*it, false);
}

void GridStep::Redo() {
    for (Change& change : changes_) Apply(change, true);
}

size_t GridStep::Bytes() const {
    size_t bytes = sizeof(GridStep) + changes_.capacity() * sizeof(Change);
    for (const Change& change : changes_) {
        bytes += TextBytes(change.before) + TextBytes(change.after) + change.rows.Bytes() +
                 change.order.capacity() * sizeof(int);
        for (const auto& number : change.numbers)
            bytes += sizeof(number) + TextBytes(number.second);
    }
    return bytes;
}

void GridHistory::Push(GridStep&& step) {
    if (step.Empty())
        return;
    // The undone steps' bytes leave the total before the steps are destroyed. The new step is
    // likewise measured before it is moved from.
    for (const GridStep& undone : undone_) bytes_ -= undone.Bytes();
    undone_.clear();
    bytes_ += step.Bytes();
    done_.push_back(std::move(step));
    Trim();
}

GridPlace GridHistory::Undo() {
    if (done_.empty())
        return {};
    GridStep step = std::move(done_.back());
    done_.pop_back();
    // A step's size changes when it is undone, since removed rows go back to the grid and inserted
    // ones come into the step. It is therefore subtracted at its old size and added again at its
    // new one; Redo does the same.
    bytes_ -= step.Bytes();
    step.Undo();
    const GridPlace place = step.Place();
    bytes_ += step.Bytes();
    undone_.push_back(std::move(step));
    return place;
}

GridPlace GridHistory::Redo() {
    if (undone_.empty())
        return {};
    GridStep step = std::move(undone_.back());
    undone_.pop_back();
    bytes_ -= step.Bytes();
    step.Redo();
    const GridPlace place = step.Place();
    bytes_ += step.Bytes();
    done_.push_back(std::move(step));
    Trim();
    return place;
}

void GridHistory::Clear() {
    done_.clear();
    undone_.clear();
    bytes_ = 0;
}

void GridHistory::Trim() {
    // The newest step stays whatever its size; steps that can be redone
    // count too, but are never dropped before the undo steps.
    while (bytes_ > limit_ && done_.size() > 1) {
        bytes_ -= done_.front().Bytes();
        done_.pop_front();
    }
}

}  // namespace hetian
