// MemoryFolders: listing and removing files of a MemoryFileSystem by folder;
// TestClock: the test's clock moved on by the calendar.
#include "support/MemoryFolders.h"

namespace hetian::testing {

std::vector<FolderEntry> MemoryFolders::ListFiles(const std::filesystem::path& folder) {
    std::vector<FolderEntry> entries;
    const std::filesystem::path key = folder.lexically_normal();
    for (const std::filesystem::path& path : files_.Paths()) {
        if (path.parent_path() != key)
            continue;
        std::string bytes;
        files_.GetFile(path, bytes);
        FolderEntry entry;
        entry.name = path.filename();
        entry.size = bytes.size();
        entry.hasWriteTime = files_.WriteTime(path, entry.written);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool MemoryFolders::RemoveFile(const std::filesystem::path& path) {
    if (!files_.Exists(path))
        return false;
    files_.RemoveFile(path);
    ++removed;
    return true;
}

void TestClock::Advance(int64_t seconds) {
    // Whole days by the calendar, then the rest of the day.
    int64_t total = CalendarSeconds(now) + seconds;
    int64_t days = total / 86400;
    int64_t rest = total % 86400;
    // Civil date from days since 1970-01-01.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    now = {static_cast<int>(y),
           static_cast<int>(m),
           static_cast<int>(d),
           static_cast<int>(rest / 3600),
           static_cast<int>(rest / 60 % 60),
           static_cast<int>(rest % 60)};
}

}  // namespace hetian::testing
