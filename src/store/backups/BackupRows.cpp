// BackupRows: a backup's rows read as the start-up load reads them, for the
// backup list's row counts and for a restore.
#include "store/backups/BackupRows.h"

#include <string>

#include "core/Conversions.h"
#include "core/Texts.h"
#include "store/datafile/DataFile.h"
#include "store/loadsave/GridStore.h"
#include "store/datafile/RowLine.h"

namespace hetian {

namespace {

// Calls take(fields) for each row line of the backup that the load would
// take, and gives *totals (if given) the stored totals. False when the file
// cannot be read.
template <typename Take>
bool EachBackupRow(FileSystem& files, const std::filesystem::path& path, StoredTotals* totals,
                   Take take) {
    std::string probe;
    if (files.ReadAll(path, probe) != ReadResult::Ok)
        return false;
    probe.clear();
    const DataFile backup(files, path);
    const DataFile::Snapshot stored = backup.TakeSnapshot();
    if (totals != nullptr)
        *totals = LoadTotals(stored);
    const int32_t count = TextToInt(ReadRowCountText(stored));
    if (count <= 0)
        return true;
    std::vector<TextView> fields;
    for (int32_t r : stored.RowNumbers(texts::kSection, count)) {
        const Text line = stored.ReadItem(texts::kSection, IntToText(r));
        SplitRowLine(line, fields);
        if (fields.size() == static_cast<size_t>(kRowLineFields))
            take(fields);
    }
    return true;
}

}  // namespace

bool ReadBackupRows(FileSystem& files, const std::filesystem::path& path,
                    std::vector<RecordGrid::Row>& rows, StoredTotals* totals) {
    rows.clear();
    return EachBackupRow(files, path, totals, [&](const std::vector<TextView>& fields) {
        RecordGrid::Row row;
        row[0] = IntToText(static_cast<int32_t>(rows.size() + 1));
        for (int c = 0; c < kRowLineFields; ++c)
            row[static_cast<size_t>(c + 1)] = Text(fields[static_cast<size_t>(c)]);
        rows.push_back(std::move(row));
    });
}

int CountBackupRows(FileSystem& files, const std::filesystem::path& path) {
    int rows = 0;
    if (!EachBackupRow(files, path, nullptr, [&](const std::vector<TextView>&) { ++rows; }))
        return -1;
    return rows;
}

}  // namespace hetian
