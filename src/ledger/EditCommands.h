// EditCommands: the items of the 编辑 menu (the grid's context menu and keys
// today): 撤销, 重做, 复制, 粘贴, 插入行 (above or below), 删除行, 全选 and
// 查找 (the find box, the next and the previous match); the sort a click on
// a column's header asks for; and the row 添加一行数据 appends (AppendRow on
// the worker, OnRowAppended for its undo step). Each change is one undo step
// of the history.
//
// The sort order is kept for the header's arrow while the rows stay in it:
// an undo or a redo may take a sort back or bring one again, so both forget
// it (LedgerApp forgets it after an import and a restore as well).
//
// On the UI thread. A row change first waits for running workers (a
// recalculation writes its rows by index) and commits an open editor, so no
// text lands in a row that moved.
#pragma once

#include <atomic>
#include <functional>

#include "core/RecordGrid.h"
#include "editor/CellEditor.h"
#include "editor/GridCursor.h"
#include "editor/History.h"
#include "ledger/SortRows.h"
#include "ports/ClipboardPort.h"
#include "ports/CollationPort.h"
#include "ports/ControlPorts.h"
#include "ports/DataDialogPort.h"
#include "ports/ServicePorts.h"

namespace hetian {

// Appends an empty row numbered with the row count plus one; returns its
// index. The add-row worker's work (any thread).
int AppendRow(RecordGrid& grid);

struct EditCommandParts {
    RecordGrid& grid;
    GridViewPort& view;
    CellEditor& editor;
    GridCursor& cursor;
    GridHistory& history;
    MessagePort& messages;
    CollationPort& collation;  // the sort's order of texts
    std::function<void()> waitForWorkers;
};

class EditCommands {
  public:
    explicit EditCommands(EditCommandParts parts) : p_(std::move(parts)) {}
    // A null clipboard: 复制 and 粘贴 do nothing. Null dialogs: the find box
    // is not shown, and "找不到" not told.
    void SetClipboard(ClipboardPort* clipboard) { clipboard_ = clipboard; }
    void SetDialogs(DataDialogPort* dialogs) { dialogs_ = dialogs; }

    void InsertAbove();
    void InsertBelow();
    // The selected rows, or the current cell's row when none is selected.
    void DeleteSelected();
    // Several selected rows: those rows, every column; otherwise the current
    // cell. As tab-separated text.
    void Copy();
    // Tab-separated text into the cells from the current cell rightwards and
    // downwards, appending rows past the end; "|" is stored as "｜" and a
    // line break inside a cell as a blank. One undo step.
    void Paste();
    // Each forgets the sort order when it takes a step back or makes one
    // again.
    void Undo();
    void Redo();
    void SelectAll();
    bool CanUndo() const { return p_.history.CanUndo(); }
    bool CanRedo() const { return p_.history.CanRedo(); }

    // 查找: opens the find box with the text it had.
    void OpenFind();
    // The find box's text: the next search looks for it.
    void SetFindText(const Text& text) { needle_ = text; }
    const Text& FindText() const { return needle_; }
    // From the current cell on (or back); the cell found becomes current and
    // is scrolled into view. With no text yet, the find box opens.
    bool FindNext(bool forward);

    // A click on a column's header: the rows in that column's order (the
    // same column again: the other way), one undo step. The order now shown.
    SortOrder SortByColumn(int column);
    SortOrder Sort() const { return sort_; }
    // The rows are no longer in a sorted order.
    void ForgetSort() { sort_ = {}; }

    // A change of many rows as one undo step (an import that replaces every
    // row, a sort, rows put in from elsewhere): commits an open editor, waits
    // for the workers, lets `make` change the grid through the step (every
    // change through it), pushes the step and shows where it took place.
    // Returns false (and pushes nothing) when `make` changed nothing.
    //   edit.ApplyStep([&](GridStep& s) { s.ReplaceAllRows(std::move(rows)); });
    bool ApplyStep(const std::function<void(GridStep&)>& make);

    // A row the add-row worker appended at `row`, when the rows stood as
    // `version` says (Version() read by the worker right after the append):
    // one undo step, and the row is shown. If a row command ran in between
    // (the notice waited in the UI queue), `row` may name another row by
    // now: the row is kept and shown but makes no undo step.
    void OnRowAppended(int row, unsigned version);
    // Counts the changes these commands made to the rows; read on any thread.
    unsigned Version() const { return version_.load(); }

    // The paste of a text (GBK) as Paste does it, without the clipboard.
    void PasteText(TextView text);

  private:
    void Prepare();
    void InsertAt(int position);
    void Show(GridPlace place);

    EditCommandParts p_;
    ClipboardPort* clipboard_ = nullptr;
    DataDialogPort* dialogs_ = nullptr;
    std::atomic<unsigned> version_{0};
    SortOrder sort_;
    Text needle_;
};

}  // namespace hetian
