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
    for (const FolderEntry& entry : folders_.ListFiles(folder_)) {
        std::filesystem::path stem = entry.name;
        LocalTime time;
        if (stem.extension() == ".tmp" && ParseBackupFileName(stem.replace_extension(), time))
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

bool BackingUpFileSystem::ReplaceAtomically(const std::filesystem::path& path,
                                            std::string_view bytes) {
    if (path == dataFile_)
        keeper_.BeforeReplace();
    return inner_.ReplaceAtomically(path, bytes);
}

bool BackingUpFileSystem::ReplaceAtomicallyInPieces(const std::filesystem::path& path,
                                                    const std::vector<std::string_view>& pieces) {
    if (path == dataFile_)
        keeper_.BeforeReplace();
    return inner_.ReplaceAtomicallyInPieces(path, pieces);
}

bool BackingUpFileSystem::ReplaceAtomicallyStreamed(const std::filesystem::path& path,
                                                    const PieceSource& source) {
    if (path == dataFile_)
        keeper_.BeforeReplace();
    return inner_.ReplaceAtomicallyStreamed(path, source);
}

bool BackingUpFileSystem::ReplaceReadFileInPieces(const std::filesystem::path& path,
                                                  const std::vector<std::string_view>& pieces,
                                                  std::string_view current) {
    if (path == dataFile_)
        keeper_.BeforeReplace(&current);
    return inner_.ReplaceAtomicallyInPieces(path, pieces);
}

bool BackingUpFileSystem::ReplaceReadFileStreamed(const std::filesystem::path& path,
                                                  const PieceSource& source,
                                                  std::string_view current) {
    if (path == dataFile_)
        keeper_.BeforeReplace(&current);
    return inner_.ReplaceAtomicallyStreamed(path, source);
}

}  // namespace hetian
