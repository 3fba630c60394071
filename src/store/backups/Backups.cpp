// BackupKeeper: the backup names (数据-YYYYMMDD-HHMMSS.ini), the listing by
// time, keeping at most one a minute, and pruning to the newest 30.
#include "store/backups/Backups.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace hetian {

namespace {

// "数据-" and ".ini" around the time, in UTF-8 (the name's own encoding on
// the native side; u8path makes it wide on Windows).
constexpr char kStem[] = "\xE6\x95\xB0\xE6\x8D\xAE-";  // 数据-
constexpr char kExtension[] = ".ini";

// A backup's temporary file (TempFileName: "<backup>.<pid>.<n>.tmp"; older
// runs wrote "<backup>.tmp").
bool IsBackupTemporary(const std::filesystem::path& name) {
    std::string text = name.u8string();
    const std::string tmp = ".tmp";
    if (text.size() < tmp.size() || text.compare(text.size() - tmp.size(), tmp.size(), tmp) != 0)
        return false;
    text.resize(text.size() - tmp.size());
    // ".<pid>.<n>": two runs of digits, each after a dot.
    const size_t counter = text.find_last_of('.');
    const size_t pid = counter == std::string::npos || counter == 0
                           ? std::string::npos
                           : text.find_last_of('.', counter - 1);
    auto digits = [&](size_t from, size_t to) {
        return to > from && text.find_first_not_of("0123456789", from) >= to;
    };
    if (pid != std::string::npos && digits(pid + 1, counter) && digits(counter + 1, text.size()))
        text.resize(pid);
    LocalTime time;
    return ParseBackupFileName(std::filesystem::u8path(text), time);
}

bool LessByTime(const BackupFile& a, const BackupFile& b) {
    return CalendarSeconds(a.time) < CalendarSeconds(b.time);
}

}  // namespace

std::filesystem::path BackupFileName(const LocalTime& t) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return std::filesystem::u8path(std::string(kStem) + stamp + kExtension);
}

bool ParseBackupFileName(const std::filesystem::path& name, LocalTime& time) {
    const std::string text = name.u8string();
    const std::string stem = kStem;
    // stem + 8 digits + "-" + 6 digits + ".ini"
    if (text.size() != stem.size() + 15 + 4 || text.compare(0, stem.size(), stem) != 0 ||
        text.compare(text.size() - 4, 4, kExtension) != 0)
        return false;
    const std::string stamp = text.substr(stem.size(), 15);
    for (size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (i == 8 ? stamp[i] != '-' : !digit)
            return false;
    }
    auto number = [&](size_t at, size_t count) { return std::stoi(stamp.substr(at, count)); };
    time = {number(0, 4), number(4, 2), number(6, 2), number(9, 2), number(11, 2), number(13, 2)};
    return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 &&
           time.hour < 24 && time.minute < 60 && time.second < 62;
}

BackupKeeper::BackupKeeper(FileSystem& files, FolderPort& folders, ClockPort& clock,
                           std::filesystem::path dataFile, std::filesystem::path folder)
    : files_(files),
      folders_(folders),
      clock_(clock),
      dataFile_(std::move(dataFile)),
      folder_(std::move(folder)) {}

void BackupKeeper::SetFailureHandler(
    std::function<void(const std::filesystem::path& folder)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    onFailure_ = std::move(handler);
}

void BackupKeeper::SetWrittenHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    onWritten_ = std::move(handler);
}

std::vector<BackupFile> BackupKeeper::List() {
    std::vector<BackupFile> backups;
    for (const FolderEntry& entry : folders_.ListFiles(folder_)) {
        BackupFile file;
        if (!ParseBackupFileName(entry.name, file.time))
            continue;
        file.path = folder_ / entry.name;
        file.size = entry.size;
        backups.push_back(std::move(file));
    }
    std::sort(backups.begin(), backups.end(),
              [](const BackupFile& a, const BackupFile& b) { return LessByTime(b, a); });
    return backups;
}

BackupKeeper::Result BackupKeeper::Keep(bool force, const std::string_view* current,
                                        std::string* why) {
    std::lock_guard<std::mutex> lock(mutex_);
    const LocalTime now = clock_.Now();
    if (!force) {
        const std::vector<BackupFile> backups = List();
        if (!backups.empty()) {
            const int64_t age = CalendarSeconds(now) - CalendarSeconds(backups.front().time);
            // A newest backup "in the future" (the clock was put back) does
            // not hold the next one up.
            if (age >= 0 && age < kMinimumGapSeconds)
                return Result::NotDue;
        }
    }
    // The bytes the caller read are the ones being replaced: read again,
    // a large file would be held twice while the replacement is written.
    std::string bytes;
    if (current == nullptr) {
        const ReadResult read = files_.ReadAll(dataFile_, bytes);
        if (read == ReadResult::Missing)
            return Result::NoFile;
        if (read == ReadResult::Failed)
            return Fail(why, files_.LastFailure());
    }
    if (!folders_.MakeFolder(folder_))
        return Fail(why, {});
    const std::filesystem::path name = BackupFileName(now);
    if (!files_.ReplaceAtomically(folder_ / name, current ? *current : std::string_view(bytes))) {
        // A folder made for this backup and left empty (a full disk) goes.
        std::string reason = files_.LastFailure();
        folders_.RemoveEmptyFolder(folder_);
        return Fail(why, std::move(reason));
    }
    Prune(name);
    if (onWritten_)
        onWritten_();
    return Result::Written;
}

void BackupKeeper::Prune(const std::filesystem::path& keep) {
    // A backup's temporary file that a killed run left behind is never
    // renamed away (the next backup has another name): it goes now.
    // Only this process writes backups here (it holds the data file's writer
    // lock), and its own backup is written by now.
    for (const FolderEntry& entry : folders_.ListFiles(folder_)) {
        if (IsBackupTemporary(entry.name))
            folders_.RemoveFile(folder_ / entry.name);
    }
    std::vector<BackupFile> backups = List();
    int kept = 1;  // the one just written
    for (const BackupFile& file : backups) {
        if (file.path.filename() == keep)
            continue;
        if (kept < kKept) {
            ++kept;
            continue;
        }
        folders_.RemoveFile(file.path);
    }
}

BackupKeeper::Result BackupKeeper::Fail(std::string* why, std::string reason) {
    if (why != nullptr)
        *why = std::move(reason);
    if (onFailure_)
        onFailure_(folder_);
    return Result::Failed;
}

bool BackingUpFileSystem::Replace(const std::filesystem::path& path, const PieceSource& source,
                                  const std::string_view* current) {
    if (path == dataFile_)
        keeper_.BeforeReplace(current);
    // The inner layer is told nothing of `current`: this layer keeps the copy.
    return inner_.Replace(path, source, nullptr);
}

}  // namespace hetian
