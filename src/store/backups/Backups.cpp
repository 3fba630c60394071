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

// 数据-….ini: a name the backups may have given, or a copy of one
// (数据-20261230-093000 - 副本.ini); another name is another file.
bool LooksLikeABackup(const std::filesystem::path& name) {
    const std::string text = name.u8string();
    const std::string stem = kStem;
    return text.size() > stem.size() + 4 && text.compare(0, stem.size(), stem) == 0 &&
           text.compare(text.size() - 4, 4, kExtension) == 0;
}

// A temporary file of a backup that a killed run left: the backup's name,
// then ".tmp" or (as TempFileName makes them) ".<process>.<count>.tmp".
bool IsBackupTemporary(const std::filesystem::path& name) {
    std::string text = name.u8string();
    if (text.size() < 4 || text.compare(text.size() - 4, 4, ".tmp") != 0)
        return false;
    text.resize(text.size() - 4);
    LocalTime time;
    if (ParseBackupFileName(std::filesystem::u8path(text), time))
        return true;
    // Two dot-separated numbers after the name.
    for (int part = 0; part < 2; ++part) {
        const size_t dot = text.rfind('.');
        if (dot == std::string::npos || dot + 1 == text.size() ||
            text.find_first_not_of("0123456789", dot + 1) != std::string::npos)
            return false;
        text.resize(dot);
    }
    return ParseBackupFileName(std::filesystem::u8path(text), time);
}

int64_t Seconds(const LocalTime& t) {
    return CalendarSeconds(t);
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
    return ListAt(clock_.Now());
}

std::vector<BackupFile> BackupKeeper::ListAt(const LocalTime& now) {
    std::vector<BackupFile> backups;
    for (const FolderEntry& entry : folders_.ListFiles(folder_)) {
        if (!LooksLikeABackup(entry.name))
            continue;
        BackupFile file;
        file.path = folder_ / entry.name;
        file.size = entry.size;
        if (!ParseBackupFileName(entry.name, file.time))
            file.kind = BackupFile::Kind::UnreadableName;
        else if (Seconds(file.time) > Seconds(now))
            file.kind = BackupFile::Kind::FutureName;
        file.written = entry.hasWriteTime ? entry.written : file.time;
        backups.push_back(std::move(file));
    }
    // Newest first within each kind; equal times by name, so the order is
    // the same from one listing to the next.
    std::sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        const bool byName = a.kind == BackupFile::Kind::FutureName;
        const int64_t at = Seconds(byName ? a.time : a.written);
        const int64_t bt = Seconds(byName ? b.time : b.written);
        if (at != bt)
            return at > bt;
        return b.path < a.path;
    });
    return backups;
}

BackupKeeper::Result BackupKeeper::Keep(bool force, const std::string_view* current,
                                        std::string* why) {
    std::lock_guard<std::mutex> lock(mutex_);
    const LocalTime now = clock_.Now();
    // The newest backup written before this one: the last this run wrote,
    // or else the newest counted one whose write is not still to come.
    std::filesystem::path before;
    {
        const std::vector<BackupFile> backups = ListAt(now);
        for (const BackupFile& file : backups) {
            if (file.kind != BackupFile::Kind::Counted)
                break;
            if (file.path == lastWritten_ ||
                (before.empty() && Seconds(file.written) <= Seconds(now)))
                before = file.path;
        }
        if (!force && !backups.empty() && backups.front().kind == BackupFile::Kind::Counted) {
            const int64_t age = Seconds(now) - Seconds(backups.front().written);
            // A newest write "in the future" (the clock was put back) does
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
    Prune(folder_ / name, before == folder_ / name ? std::filesystem::path() : before);
    lastWritten_ = folder_ / name;
    if (onWritten_)
        onWritten_();
    return Result::Written;
}

void BackupKeeper::Prune(const std::filesystem::path& keep, const std::filesystem::path& before) {
    // A backup's temporary file that a killed run left behind is never
    // renamed away (the next backup has another name): it goes now. Only
    // this process writes backups here (it holds the data file's writer
    // lock), and its own backup is written by now.
    for (const FolderEntry& entry : folders_.ListFiles(folder_))
        if (IsBackupTemporary(entry.name))
            folders_.RemoveFile(folder_ / entry.name);
    std::vector<BackupFile> counted = List();
    counted.erase(
        std::find_if(counted.begin(), counted.end(),
                     [](const BackupFile& file) { return file.kind != BackupFile::Kind::Counted; }),
        counted.end());
    auto isProtected = [&](const BackupFile& file) {
        return file.path == keep || (!before.empty() && file.path == before);
    };
    int kept = static_cast<int>(std::count_if(counted.begin(), counted.end(), isProtected));
    for (const BackupFile& file : counted) {
        if (isProtected(file))
            continue;
        if (kept < kKept)
            ++kept;
        else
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
