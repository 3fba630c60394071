// FileCommands: 导入, 导出 and 恢复备份, and the confirmation of a 保存.
#include "ledger/FileCommands.h"

#include <cstdio>
#include <map>
#include <string>

#include "core/Conversions.h"
#include "core/GbkText.h"
#include "core/Texts.h"
#include "store/backups/BackupRows.h"
#include "store/csv/CsvExport.h"
#include "store/csv/CsvImport.h"

namespace hetian {

namespace {

const char* ImportProblemText(CsvRows::Problem problem) {
    switch (problem) {
        case CsvRows::Problem::BadEncoding:
            return texts::kImportBadEncoding;
        case CsvRows::Problem::NoHeader:
            return texts::kImportNoHeader;
        case CsvRows::Problem::UnclosedQuote:
            return texts::kImportBadQuotes;
        case CsvRows::Problem::Unstorable:  // named by ImportProblem
        case CsvRows::Problem::None:
            break;
    }
    return texts::kImportUnreadable;
}

// Why the import was refused; a character GBK cannot hold is named, as a
// paste names it.
Text ImportProblem(const CsvRows& read) {
    if (read.problem != CsvRows::Problem::Unstorable)
        return ImportProblemText(read.problem);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(read.unstorable));
    return Text(texts::kImportUnstorableText) + code + texts::kImportLineText +
           IntToText(read.unstorableLine) + texts::kImportUnstorableTail;
}

}  // namespace

Text DefaultExportName(const LocalTime& t) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", t.year, t.month, t.day);
    return Text(texts::kExportFileStem) + stamp + ".csv";
}

Text TimeText(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

void ConfirmSave(bool saved, MessagePort& messages, TextView dataFileName) {
    if (saved) {
        messages.Inform(texts::kSaveDoneText, texts::kSaveDoneCaption);
    } else {
        messages.Error(Text(texts::kSaveFailedText) + Text(dataFileName), texts::kErrorCaption);
    }
}

bool FileCommands::Import() {
    std::filesystem::path path;
    return dialogs_ && dialogs_->AskImportPath(path) && ImportCsv(path) >= 0;
}

bool FileCommands::Export() {
    std::filesystem::path path;
    return dialogs_ && dialogs_->AskExportPath(DefaultExportName(s_.clock.Now()), path) &&
           ExportCsv(path);
}

bool FileCommands::Restore(StoredTotals* totals) {
    if (!dialogs_)
        return false;
    const std::vector<BackupListRow> backups = ListBackups();
    std::vector<BackupChoice> choices;
    choices.reserve(backups.size());
    for (const BackupListRow& b : backups) {
        // Those kept apart say why; a name without a time is shown as it is.
        const bool unreadable = b.kind == BackupFile::Kind::UnreadableName;
        choices.push_back({unreadable ? PathToGbk(b.path.filename()) : TimeText(b.time), b.rows,
                           b.size,
                           unreadable                               ? texts::kBackupUnreadableNote
                           : b.kind == BackupFile::Kind::FutureName ? texts::kBackupFutureNote
                                                                    : ""});
    }
    const int chosen = dialogs_->ChooseBackup(choices);
    return chosen >= 0 && chosen < static_cast<int>(backups.size()) &&
           RestoreBackup(backups[static_cast<size_t>(chosen)].path, totals);
}

bool FileCommands::ExportCsv(const std::filesystem::path& path) {
    const std::string bytes = LedgerToCsv(grid_);
    const int rows = grid_.RowCount();
    if (!s_.files.ReplaceAtomically(path, bytes)) {
        s_.messages.Error(Text(texts::kExportFailedText) + PathToGbk(path), texts::kErrorCaption);
        return false;
    }
    s_.messages.Inform(
        Text(texts::kExportDoneText) + IntToText(rows) + texts::kExportRowsText + PathToGbk(path),
        texts::kSaveDoneCaption);
    return true;
}

bool FileCommands::KeepBeforeReplacing(const char* refused) {
    std::string why;
    if (s_.backups.KeepNow(&why) != BackupKeeper::Result::Failed)
        return true;
    s_.messages.Error(Text(refused) + texts::kBackupFolderLabel + PathToGbk(s_.backups.Folder()) +
                          texts::kReasonLabel + (why.empty() ? texts::kFolderNotMadeReason : why),
                      texts::kErrorCaption);
    return false;
}

int FileCommands::ImportCsv(const std::filesystem::path& path) {
    if (!LedgerLoaded())
        return -1;
    std::string bytes;
    CsvRows read;
    Text why;
    if (s_.files.ReadAll(path, bytes) != ReadResult::Ok) {
        why = texts::kImportUnreadable;
    } else {
        read = ReadLedgerCsv(bytes);
        if (read.problem != CsvRows::Problem::None)
            why = ImportProblem(read);
    }
    if (!why.empty()) {
        s_.messages.Error(Text(texts::kImportFailedText) + why + "\r\n" + PathToGbk(path),
                          texts::kErrorCaption);
        return -1;
    }
    // Rows that become the whole ledger replace what the data file holds.
    if (grid_.RowCount() == 0 && !KeepBeforeReplacing(texts::kImportNotKeptText))
        return -1;
    const int added = static_cast<int>(read.rows.size());
    // Appended after the last row; the step numbers them on from it.
    RecordGrid::RowBlock block(read.rows);
    runStep_([&](GridStep& step) { step.InsertRows(grid_.RowCount(), std::move(block)); });
    s_.messages.Inform(Text(texts::kImportDoneText) + IntToText(added) + texts::kImportRowsText,
                       texts::kSaveDoneCaption);
    return added;
}

std::vector<BackupListRow> FileCommands::ListBackups() {
    std::vector<BackupListRow> list;
    std::vector<RecordGrid::Row> rows;
    for (const BackupFile& file : s_.backups.List()) {
        const bool read = ReadBackupRows(s_.files, file.path, rows);
        list.push_back({file.path, file.time, read ? static_cast<int>(rows.size()) : -1, file.size,
                        file.kind});
    }
    return list;
}

bool FileCommands::RestoreBackup(const std::filesystem::path& path, StoredTotals* totals) {
    if (!LedgerLoaded())
        return false;
    std::vector<RecordGrid::Row> restored;
    if (!ReadBackupRows(s_.files, path, restored, totals)) {
        s_.messages.Error(Text(texts::kRestoreFailedText) + PathToGbk(path), texts::kErrorCaption);
        return false;
    }
    // No rows is what a file that is no ledger gives: emptying the grid is
    // the user's call.
    if (restored.empty() &&
        !s_.messages.AskYesNo(
            Text(texts::kRestoreNoRowsText) + PathToGbk(path) + texts::kRestoreNoRowsQuestion,
            texts::kRestoreTitle))
        return false;
    // The file the restore will replace at the next save is kept first, or
    // the restore does not happen: the autosave writes the restored rows
    // within seconds, and the undo history goes with the program.
    if (!KeepBeforeReplacing(texts::kRestoreNotKeptText))
        return false;
    const int count = static_cast<int>(restored.size());
    RecordGrid::RowBlock block(restored);
    runStep_([&](GridStep& step) { step.ReplaceAllRows(std::move(block)); });
    s_.messages.Inform(Text(texts::kRestoreDoneText) + IntToText(count) + texts::kRestoreRowsText,
                       texts::kSaveDoneCaption);
    return true;
}

}  // namespace hetian
