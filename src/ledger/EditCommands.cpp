// EditCommands: row changes and the clipboard as undo steps, the find and the
// sort.
#include "ledger/EditCommands.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/Conversions.h"
#include "core/StorableText.h"
#include "core/Texts.h"
#include "ledger/Clipboard.h"
#include "ledger/FindText.h"

namespace hetian {

int AppendRow(RecordGrid& grid) {
    // The number is the row count plus one, so two add-row workers that
    // overlap may give two rows the same number. The row itself always goes
    // after the last row, in the same step as the insert: a position read
    // before another worker appended would put it above that row and shift
    // a row the user may be typing into.
    const int number = grid.RowCount() + 1;
    return grid.InsertRow(std::numeric_limits<int>::max(), IntToText(static_cast<int32_t>(number)));
}

void EditCommands::Prepare() {
    if (p_.editor.IsOpen())
        p_.editor.Commit();
    if (p_.waitForWorkers)
        p_.waitForWorkers();
    // From here on no worker runs: a worker that appended a row has read the
    // version before this change.
    ++version_;
}

void EditCommands::Show(GridPlace place) {
    p_.view.ShowRowCount(p_.grid.RowCount());
    if (place.row < 0 || p_.grid.RowCount() == 0) {
        p_.cursor.KeepInside();
        p_.view.Redraw();
        return;
    }
    place.row = std::min(place.row, p_.grid.RowCount() - 1);
    p_.cursor.SetCurrent({place.row, place.column});
}

void EditCommands::InsertAt(int position) {
    Prepare();
    GridStep step(p_.grid);
    RecordGrid::Row empty;
    const int at = step.InsertRows(position, RecordGrid::RowBlock({empty}));
    p_.history.Push(std::move(step));
    p_.cursor.SetCurrent({at, p_.cursor.Current().column});
}

void EditCommands::InsertAbove() {
    const auto ranges = p_.view.SelectedRanges();
    const int current = p_.cursor.Current().row;
    InsertAt(!ranges.empty() ? ranges.front().first : std::max(current, 0));
}

void EditCommands::InsertBelow() {
    const auto ranges = p_.view.SelectedRanges();
    const int current = p_.cursor.Current().row;
    InsertAt(!ranges.empty() ? ranges.back().second + 1
                             : (current >= 0 ? current + 1 : p_.grid.RowCount()));
}

void EditCommands::DeleteSelected() {
    Prepare();
    auto ranges = p_.view.SelectedRanges();
    const int current = p_.cursor.Current().row;
    if (ranges.empty() && current >= 0 && current < p_.grid.RowCount())
        ranges.emplace_back(current, current);
    if (ranges.empty())
        return;
    GridStep step(p_.grid);
    // From the bottom up, so the rows above keep their indices.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
        step.RemoveRows(it->first, it->second - it->first + 1);
    p_.history.Push(std::move(step));
    const int rows = p_.grid.RowCount();
    if (rows == 0) {
        p_.view.ShowRowCount(0);
        p_.view.SelectRows(0, -1, -1);
        p_.cursor.KeepInside();
        p_.view.Redraw();
        return;
    }
    p_.cursor.SetCurrent({std::min(ranges.front().first, rows - 1), p_.cursor.Current().column});
}

void EditCommands::Copy() {
    if (clipboard_ == nullptr)
        return;
    if (p_.editor.IsOpen())
        p_.editor.Commit();
    const auto ranges = p_.view.SelectedRanges();
    int selected = 0;
    for (const auto& range : ranges) selected += range.second - range.first + 1;
    CellTable table;
    if (selected > 1) {
        for (const auto& range : ranges) {
            for (int r = range.first; r <= range.second && r < p_.grid.RowCount(); ++r) {
                const RecordGrid::Row row = p_.grid.GetRow(r);
                table.emplace_back(row.begin(), row.end());
            }
        }
    } else {
        const CellPosition at = p_.cursor.Current();
        if (at.row < 0 || at.row >= p_.grid.RowCount())
            return;
        table.push_back({p_.grid.GetCell(at.row, at.column)});
    }
    clipboard_->PutText(TableToTsv(table));
}

void EditCommands::Paste() {
    if (clipboard_ == nullptr)
        return;
    const ClipboardPort::Taken taken = clipboard_->TakeText();
    if (!taken.had)
        return;
    if (taken.unstorable != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(taken.unstorable));
        p_.messages.Error(Text(texts::kUnstorablePasteText) + code + texts::kUnstorablePasteTail,
                          texts::kErrorCaption);
        return;
    }
    PasteText(taken.text);
}

void EditCommands::PasteText(TextView text) {
    const CellTable table = TsvToTable(text);
    if (table.empty())
        return;
    Prepare();
    p_.cursor.KeepInside();
    const CellPosition at = p_.cursor.Current();
    const int firstRow = std::max(at.row, 0);
    const int column = std::clamp(at.column, 0, RecordGrid::kColumns - 1);
    const int existing = p_.grid.RowCount();
    GridStep step(p_.grid);
    std::vector<RecordGrid::Row> appended;
    for (size_t i = 0; i < table.size(); ++i) {
        const int row = firstRow + static_cast<int>(i);
        const std::vector<Text>& cells = table[i];
        std::vector<Text> stored;
        std::vector<RecordGrid::CellText> changes;
        stored.reserve(cells.size());
        for (size_t j = 0; j < cells.size() && column + static_cast<int>(j) < RecordGrid::kColumns;
             ++j)
            stored.push_back(MakeStorableCellText(cells[j]));
        if (row < existing) {
            for (size_t j = 0; j < stored.size(); ++j)
                changes.push_back({column + static_cast<int>(j), stored[j]});
            step.SetCells(row, changes.data(), changes.size());
        } else {
            RecordGrid::Row added;
            added[0] = IntToText(static_cast<int32_t>(row + 1));
            for (size_t j = 0; j < stored.size(); ++j)
                added[static_cast<size_t>(column) + j] = stored[j];
            appended.push_back(std::move(added));
        }
    }
    if (!appended.empty())
        step.InsertRows(existing, RecordGrid::RowBlock(appended));
    p_.history.Push(std::move(step));
    const int last = std::min(firstRow + static_cast<int>(table.size()), p_.grid.RowCount()) - 1;
    p_.cursor.SetCurrent({firstRow, column});
    p_.view.SelectRows(firstRow, last, firstRow);
}

bool EditCommands::ApplyStep(const std::function<void(GridStep&)>& make) {
    Prepare();
    GridStep step(p_.grid);
    make(step);
    if (step.Empty())
        return false;
    const GridPlace place = step.Place();
    p_.history.Push(std::move(step));
    Show(place);
    return true;
}

void EditCommands::Undo() {
    Prepare();
    const bool undoing = p_.history.CanUndo();
    Show(p_.history.Undo());
    // The step undone may have been a sort: the rows are in no known order.
    // With nothing to undo the rows are as they were.
    if (undoing)
        sort_ = {};
}

void EditCommands::Redo() {
    Prepare();
    const bool redoing = p_.history.CanRedo();
    Show(p_.history.Redo());
    if (redoing)
        sort_ = {};
}

void EditCommands::SelectAll() {
    if (p_.editor.IsOpen())
        p_.editor.Commit();
    p_.view.SelectAllRows();
}

void EditCommands::OnRowAppended(int row, unsigned version) {
    if (row < 0 || row >= p_.grid.RowCount())
        return;
    if (version == version_.load()) {
        GridStep step(p_.grid);
        step.NoteInsertedRows(row, 1);
        p_.history.Push(std::move(step));
    }
    p_.cursor.SetCurrent({row, p_.cursor.Current().column});
}

void EditCommands::OpenFind() {
    if (dialogs_)
        dialogs_->ShowFindBox(needle_);
}

bool EditCommands::FindNext(bool forward) {
    if (needle_.empty()) {
        OpenFind();
        return false;
    }
    CellPosition found;
    if (!FindCell(p_.grid, needle_, p_.cursor.Current(), forward, found)) {
        if (dialogs_)
            dialogs_->TellNotFound(needle_);
        return false;
    }
    p_.cursor.SetCurrent(found);
    return true;
}

SortOrder EditCommands::SortByColumn(int column) {
    if (column < 0 || column >= RecordGrid::kColumns)
        return sort_;
    const SortOrder order = NextSortOrder(sort_, column);
    // The cells are read inside the step, once the workers are done, so no
    // row appended meanwhile is left out of the order.
    ApplyStep([&](GridStep& step) {
        const int rows = p_.grid.RowCount();
        std::vector<Text> cells(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) cells[static_cast<size_t>(r)] = p_.grid.GetCell(r, column);
        step.Reorder(SortedOrder(cells, order, p_.collation));
    });
    sort_ = order;
    return sort_;
}

}  // namespace hetian
