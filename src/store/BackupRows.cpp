/*
 * Reads a backup's ledger rows into memory from one snapshot, leaving out lines that do not split
 * into the expected fields.
 */
#include "store/BackupRows.h"

#include <string>

#include "core/Conversions.h"
#include "core/Texts.h"
#include "store/DataFile.h"
#include "store/GridStore.h"
#include "store/RowLine.h"

namespace hetian {

bool ReadBackupRows(FileSystem& files, const std::filesystem::path& path,
                    std::vector<RecordGrid::Row>& rows) {
    rows.clear();
    // TakeSnapshot turns a failed read into empty contents, so only this separate read tells an
    // unreadable backup (false) from one without rows (true).
    std::string probe;
    if (files.ReadAll(path, probe) != ReadResult::Ok)
        return false;
    probe.clear();
    const DataFile backup(files, path);
    const DataFile::Snapshot stored = backup.TakeSnapshot();
    const int32_t count = TextToInt(ReadRowCountText(stored));
    if (count <= 0)
        return true;
    std::vector<TextView> fields;
    for (int32_t r : stored.RowNumbers(texts::kSection, count)) {
        const Text line = stored.ReadItem(texts::kSection, IntToText(r));
        SplitRowLine(line, fields);
        if (fields.size() != static_cast<size_t>(kRowLineFields))
            continue;
        RecordGrid::Row row;
        row[0] = IntToText(static_cast<int32_t>(rows.size() + 1));
        for (int c = 0; c < kRowLineFields; ++c)
            row[static_cast<size_t>(c + 1)] = Text(fields[static_cast<size_t>(c)]);
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace hetian
