// What the data items of the grid's menu and their keys do: each asks the
// dialog port what it needs and runs the data command (DataCommands.h).
//   导出为 CSV… (Ctrl+E)   从 CSV 导入…   恢复备份…
//   查找… (Ctrl+F), 查找下一个 (F3), 查找上一个 (Shift+F3)
//   恢复默认布局, and a click on a column's header (the sort).
// On the UI thread. Without a dialog port the commands that need one do
// nothing.
#pragma once

#include "editor/GridCursor.h"
#include "ledger/DataCommands.h"
#include "ports/DataDialogPort.h"
#include "store/files/Clock.h"

namespace hetian {

// "禾田账本-YYYYMMDD.csv" for the day.
Text DefaultExportName(const LocalTime& today);
// "YYYY-MM-DD HH:MM:SS".
Text TimeText(const LocalTime& time);

class DataActions {
  public:
    DataActions(DataCommands& data, GridCursor& cursor, ClockPort& clock)
        : data_(data), cursor_(cursor), clock_(clock) {}
    void SetDialogs(DataDialogPort* dialogs) { dialogs_ = dialogs; }

    void Export();
    void Import();
    void Restore();
    // The find box's text: the next search looks for it.
    void SetFindText(const Text& text) { needle_ = text; }
    const Text& FindText() const { return needle_; }
    void OpenFind();
    // From the current cell on (or back); the cell found becomes current and
    // is scrolled into view. With no text yet, the find box opens.
    bool FindNext(bool forward);
    SortOrder SortBy(int column) { return data_.SortByColumn(column); }
    void ResetLayout();

  private:
    DataCommands& data_;
    GridCursor& cursor_;
    ClockPort& clock_;
    DataDialogPort* dialogs_ = nullptr;
    Text needle_;
};

}  // namespace hetian
