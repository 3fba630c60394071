// RowCommands: what the context menu and the grid's keys do to rows and
// cells: insert a row above or below, delete the selected rows, copy, paste,
// undo, redo, select all; and the undo step of a row that 添加一行数据
// appended. Each change is one undo step of the history.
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
#include "ports/ClipboardPort.h"
#include "ports/ControlPorts.h"
#include "ports/ServicePorts.h"

namespace hetian {

struct RowCommandParts {
    RecordGrid& grid;
    GridViewPort& view;
    CellEditor& editor;
    GridCursor& cursor;
    GridHistory& history;
    MessagePort& messages;
    std::function<void()> waitForWorkers;
};

class RowCommands {
  public:
    explicit RowCommands(RowCommandParts parts) : p_(std::move(parts)) {}
    void SetClipboard(ClipboardPort* clipboard) { clipboard_ = clipboard; }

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
    void Undo();
    void Redo();
    void SelectAll();
    bool CanUndo() const { return p_.history.CanUndo(); }
    bool CanRedo() const { return p_.history.CanRedo(); }

    // A change of many rows as one undo step (an import that replaces every
    // row, a sort, rows put in from elsewhere): commits an open editor, waits
    // for the workers, lets `make` change the grid through the step (every
    // change through it), pushes the step and shows where it took place.
    // Returns false (and pushes nothing) when `make` changed nothing.
    //   Rows().ApplyStep([&](GridStep& s) { s.ReplaceAllRows(std::move(rows)); });
    bool ApplyStep(const std::function<void(GridStep&)>& make);

    // A row the add-row worker appended at `row`, when the rows stood as
    // `version` says (Version() read by the worker right after the append):
    // one undo step, and the row is shown. If a row command ran in between
    // (the notice waited in the UI queue), `row` may name another row by
    // now: the row is kept and shown but makes no undo step.
    void OnRowAppended(int row, unsigned version);
    // Counts the row commands' changes; read on any thread.
    unsigned Version() const { return version_.load(); }

    // The paste of a text (GBK) as Paste does it, without the clipboard.
    void PasteText(TextView text);

  private:
    void Prepare();
    void InsertAt(int position);
    void Show(GridPlace place);

    RowCommandParts p_;
    ClipboardPort* clipboard_ = nullptr;
    std::atomic<unsigned> version_{0};
};

}  // namespace hetian
