// The rows kept in a backup of 数据.ini, read the way the start-up load reads
// them (the stored count, then each row key's line of 19 fields), without
// touching the backup: a line that is not a row is left out.
#pragma once

#include <filesystem>
#include <vector>

#include "core/RecordGrid.h"
#include "store/files/FileSystem.h"
#include "store/loadsave/GridStore.h"

namespace hetian {

// False when the file cannot be read. Rows come numbered 1..N in column 0;
// *totals (if given) gets the totals the backup stores, as the load reads
// them (LoadTotals).
bool ReadBackupRows(FileSystem& files, const std::filesystem::path& path,
                    std::vector<RecordGrid::Row>& rows, StoredTotals* totals = nullptr);
// How many rows ReadBackupRows would give, without making them; -1 when the
// file cannot be read.
int CountBackupRows(FileSystem& files, const std::filesystem::path& path);

}  // namespace hetian
