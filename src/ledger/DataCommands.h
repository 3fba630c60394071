// The ledger's data in and out, and its order: export to CSV, import from
// CSV, the list of backups and a restore, sorting by a column, and finding a
// text. Each command runs on the UI thread and tells the user how it went
// through the message port; the shell asks for file names and shows the
// dialogs, and calls these with what the user chose.
//
// An import, a restore and a sort each change the grid as one undo step
// (through the step runner, RowCommands::ApplyStep). None of them writes the
// data file: their rows are stored by the next save, as any change is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "core/RecordGrid.h"
#include "editor/History.h"
#include "ledger/FindText.h"
#include "ledger/SortRows.h"
#include "ports/CollationPort.h"
#include "ports/ServicePorts.h"
#include "store/backups/Backups.h"
#include "store/files/FileSystem.h"

namespace hetian {

struct DataServices {
    MessagePort& messages;
    FileSystem& files;  // the CSV files and the backups are read and written here
    BackupKeeper& backups;
    CollationPort& collation;
};

struct BackupListRow {
    std::filesystem::path path;
    LocalTime time;
    int rows = 0;  // -1: the backup cannot be read
    uint64_t size = 0;
    BackupFile::Kind kind = BackupFile::Kind::Counted;
};

class DataCommands {
  public:
    // Makes one undo step: runs `make` on a new step and keeps it (it first
    // commits the editor and waits for the workers). False when the step
    // changed nothing.
    using StepRunner = std::function<bool(const std::function<void(GridStep&)>& make)>;

    DataCommands(RecordGrid& grid, DataServices services, StepRunner runStep)
        : grid_(grid), s_(services), runStep_(std::move(runStep)) {}

    // 导出为 CSV…: the grid as CSV, written atomically. A failure names the
    // file. True when written.
    bool ExportCsv(const std::filesystem::path& path);
    // 从 CSV 导入…: the file's rows appended (numbered on from the last row).
    // A file that cannot be read or has no ledger header is refused with the
    // reason, and nothing changes. The rows added, or -1 when refused.
    int ImportCsv(const std::filesystem::path& path);

    // 恢复备份…: the backups as BackupKeeper::List gives them, with their
    // row counts.
    std::vector<BackupListRow> ListBackups();
    // The backup's rows take the place of the grid's. The data file as it is
    // now is backed up first. False (and told) when the backup cannot be read.
    bool RestoreBackup(const std::filesystem::path& path);

    // A click on a column's header: the rows in that column's order (the
    // same column again: the other way). The order now shown.
    SortOrder SortByColumn(int column);
    SortOrder CurrentSort() const { return sort_; }
    // The rows are no longer in a sorted order (a restore, an import).
    void ForgetSort() { sort_ = {}; }

    // The find box: the next (or previous) cell holding the text.
    bool Find(TextView needle, CellPosition from, bool forward, CellPosition& found) const {
        return FindCell(grid_, needle, from, forward, found);
    }

  private:
    struct CountedBackup {
        uint64_t size = 0;
        int rows = 0;
    };

    RecordGrid& grid_;
    DataServices s_;
    StepRunner runStep_;
    SortOrder sort_;
    // The row counts of the backups listed last (a large ledger's backups
    // are costly to count: the list opens at once the next time).
    std::map<std::filesystem::path, CountedBackup> rowCounts_;
};

}  // namespace hetian
