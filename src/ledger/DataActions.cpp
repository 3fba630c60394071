#include "ledger/DataActions.h"

#include <cstdio>

#include "core/GbkText.h"
#include "core/Texts.h"

namespace hetian {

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

void DataActions::Export() {
    std::filesystem::path path;
    if (dialogs_ && dialogs_->AskExportPath(DefaultExportName(clock_.Now()), path))
        data_.ExportCsv(path);
}

void DataActions::Import() {
    std::filesystem::path path;
    if (dialogs_ && dialogs_->AskImportPath(path))
        data_.ImportCsv(path);
}

void DataActions::Restore() {
    if (!dialogs_)
        return;
    const std::vector<BackupListRow> backups = data_.ListBackups();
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
    if (chosen >= 0 && chosen < static_cast<int>(backups.size()))
        data_.RestoreBackup(backups[static_cast<size_t>(chosen)].path);
}

void DataActions::OpenFind() {
    if (dialogs_)
        dialogs_->ShowFindBox(needle_);
}

bool DataActions::FindNext(bool forward) {
    if (needle_.empty()) {
        OpenFind();
        return false;
    }
    CellPosition found;
    if (!data_.Find(needle_, cursor_.Current(), forward, found)) {
        if (dialogs_)
            dialogs_->TellNotFound(needle_);
        return false;
    }
    cursor_.SetCurrent(found);
    return true;
}

void DataActions::ResetLayout() {
    if (dialogs_)
        dialogs_->ResetLayout();
}

}  // namespace hetian
