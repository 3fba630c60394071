#include "ledger/DataCommands.h"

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

bool DataCommands::ExportCsv(const std::filesystem::path& path) {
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

int DataCommands::ImportCsv(const std::filesystem::path& path) {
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
    const int added = static_cast<int>(read.rows.size());
    // Appended after the last row; the step numbers them on from it.
    RecordGrid::RowBlock block(read.rows);
    runStep_([&](GridStep& step) { step.InsertRows(grid_.RowCount(), std::move(block)); });
    sort_ = {};
    s_.messages.Inform(Text(texts::kImportDoneText) + IntToText(added) + texts::kImportRowsText,
                       texts::kSaveDoneCaption);
    return added;
}

std::vector<BackupListRow> DataCommands::ListBackups() {
    std::vector<BackupListRow> list;
    std::vector<RecordGrid::Row> rows;
    for (const BackupFile& file : s_.backups.List()) {
        const bool read = ReadBackupRows(s_.files, file.path, rows);
        list.push_back({file.path, file.time, read ? static_cast<int>(rows.size()) : -1, file.size,
                        file.kind});
    }
    return list;
}

bool DataCommands::RestoreBackup(const std::filesystem::path& path) {
    std::vector<RecordGrid::Row> restored;
    if (!ReadBackupRows(s_.files, path, restored)) {
        s_.messages.Error(Text(texts::kRestoreFailedText) + PathToGbk(path), texts::kErrorCaption);
        return false;
    }
    // The file the restore will replace at the next save is kept first (a
    // failure is reported by the keeper and does not stop the restore: the
    // data file itself is not touched until then, and the step can be undone).
    s_.backups.KeepNow();
    const int count = static_cast<int>(restored.size());
    RecordGrid::RowBlock block(restored);
    runStep_([&](GridStep& step) { step.ReplaceAllRows(std::move(block)); });
    sort_ = {};
    s_.messages.Inform(Text(texts::kRestoreDoneText) + IntToText(count) + texts::kRestoreRowsText,
                       texts::kSaveDoneCaption);
    return true;
}

SortOrder DataCommands::SortByColumn(int column) {
    if (column < 0 || column >= RecordGrid::kColumns)
        return sort_;
    const SortOrder order = NextSortOrder(sort_, column);
    // The cells are read inside the step, once the workers are done, so no
    // row appended meanwhile is left out of the order.
    runStep_([&](GridStep& step) {
        const int rows = grid_.RowCount();
        std::vector<Text> cells(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) cells[static_cast<size_t>(r)] = grid_.GetCell(r, column);
        step.Reorder(SortedOrder(cells, order, s_.collation));
    });
    sort_ = order;
    return sort_;
}

}  // namespace hetian
