// FileCommands: the items of the 文件 menu that bring data in and out:
//   导入   从 CSV 导入…   the rows of a CSV file appended
//   导出   导出为 CSV…    the grid written as a CSV file
//   恢复备份 恢复备份…     the backup list, and a backup's rows for the grid's
// and how a 保存 went (ConfirmSave; the save itself is LedgerApp::SaveData).
// Each item asks the dialog port what it needs (a cancel changes nothing),
// runs on the UI thread and tells the user how it went through the message
// port. Without a dialog port the items do nothing; the commands given a path
// (ExportCsv, ImportCsv, RestoreBackup) work all the same.
//
// An import and a restore each change the grid as one undo step (through the
// step runner, EditCommands::ApplyStep). Neither writes the data file: their
// rows are stored by the next save, as any change is. A change that drops
// rows (a restore, an import into an empty ledger) first keeps the data file
// in the backup folder, or does not happen: the next save (the autosave's,
// within seconds) would replace the rows it drops.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "core/RecordGrid.h"
#include "editor/History.h"
#include "ports/DataDialogPort.h"
#include "ports/ServicePorts.h"
#include "store/backups/Backups.h"
#include "store/files/Clock.h"
#include "store/files/FileSystem.h"
#include "store/loadsave/GridStore.h"

namespace hetian {

struct FileCommandServices {
    MessagePort& messages;
    FileSystem& files;  // the CSV files and the backups are read and written here
    BackupKeeper& backups;
    ClockPort& clock;  // the day in the export's proposed name
    // True once the grid holds the ledger the program loaded; before that an
    // import or a restore does nothing (the load would add the file's rows
    // to theirs). Empty: always loaded.
    std::function<bool()> ledgerLoaded;
};

struct BackupListRow {
    std::filesystem::path path;
    LocalTime time;
    int rows = 0;  // -1: the backup cannot be read
    uint64_t size = 0;
    BackupFile::Kind kind = BackupFile::Kind::Counted;
};

// "禾田账本-YYYYMMDD.csv" for the day.
Text DefaultExportName(const LocalTime& today);
// "YYYY-MM-DD HH:MM:SS".
Text TimeText(const LocalTime& time);

// Tells the user how a save went: "保存完成" (caption "信息：") when every
// write succeeded, otherwise an error that names the data file.
void ConfirmSave(bool saved, MessagePort& messages, TextView dataFileName);

class FileCommands {
  public:
    // Makes one undo step: runs `make` on a new step and keeps it (it first
    // commits the editor and waits for the workers). False when the step
    // changed nothing.
    using StepRunner = std::function<bool(const std::function<void(GridStep&)>& make)>;

    FileCommands(RecordGrid& grid, FileCommandServices services, StepRunner runStep)
        : grid_(grid), s_(services), runStep_(std::move(runStep)) {}
    void SetDialogs(DataDialogPort* dialogs) { dialogs_ = dialogs; }

    // 导入: the open dialog, then ImportCsv. True when rows were added.
    bool Import();
    // 导出: the save dialog, proposing DefaultExportName, then ExportCsv.
    // True when written.
    bool Export();
    // 恢复备份: the backup list (time, rows, size), then RestoreBackup of the
    // one chosen. True when restored; *totals (if given) then holds the
    // totals the backup stores.
    bool Restore(StoredTotals* totals = nullptr);

    // The grid as CSV, written atomically. A failure names the file. True
    // when written.
    bool ExportCsv(const std::filesystem::path& path);
    // The file's rows appended (numbered on from the last row). A file that
    // cannot be read or has no ledger header is refused with the reason, and
    // nothing changes; so is an import into an empty grid whose copy of the
    // data file fails (KeepBeforeReplacing). The rows added, or -1 when
    // refused.
    int ImportCsv(const std::filesystem::path& path);

    // The backups as BackupKeeper::List gives them, with their row counts.
    std::vector<BackupListRow> ListBackups();
    // The backup's rows take the place of the grid's. The data file as it is
    // now is backed up first; when that fails the restore is refused, naming
    // the folder and the reason. A backup that gives no rows (not a data
    // file, another encoding) is restored only when the user says so. False
    // (and told) when the backup cannot be read, when refused, and when the
    // user said no; *totals (if given) gets the totals the backup stores.
    bool RestoreBackup(const std::filesystem::path& path, StoredTotals* totals = nullptr);

  private:
    bool LedgerLoaded() const { return !s_.ledgerLoaded || s_.ledgerLoaded(); }
    // A copy of the data file as it is now, before rows are dropped. False
    // (and the user told: `refused`, the folder, the reason) when it cannot
    // be made; true also when there is no data file to keep.
    bool KeepBeforeReplacing(const char* refused);

    struct CountedBackup {
        uint64_t size = 0;
        int rows = 0;
    };

    RecordGrid& grid_;
    FileCommandServices s_;
    StepRunner runStep_;
    DataDialogPort* dialogs_ = nullptr;
    // The row counts of the backups listed last (a large ledger's backups
    // are costly to count: the list opens at once the next time).
    std::map<std::filesystem::path, CountedBackup> rowCounts_;
};

}  // namespace hetian
