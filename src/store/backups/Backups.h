// Backups of 数据.ini: before the file is replaced, the bytes being replaced
// are kept in the folder 备份 beside it as 数据-YYYYMMDD-HHMMSS.ini (local
// time), at most one a minute, and the newest 30 are kept. "At most one a
// minute" and "the newest" go by the files' write times, not by their names:
// a name says when a clock (perhaps a wrong one, perhaps another machine's)
// said the backup was made. The backup just written and the newest one
// before it are never removed, so pruning never leaves none. A backup named
// after a time still to come (by the clock port) and a file 数据-….ini whose
// name gives no time are kept apart: never counted among the 30, never
// removed, listed with what is odd about them. Files in the folder with
// other names are left alone.
//
// A backup that cannot be written does not stop the save: the failure
// handler is told and the replacement goes on.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/Clock.h"
#include "store/files/FileSystem.h"
#include "store/files/FolderPort.h"

namespace hetian {

// "数据-YYYYMMDD-HHMMSS.ini" for the time, and back. False for any other name.
std::filesystem::path BackupFileName(const LocalTime& time);
bool ParseBackupFileName(const std::filesystem::path& name, LocalTime& time);

struct BackupFile {
    enum class Kind {
        Counted,         // one of the backups pruned to the newest 30
        FutureName,      // named after a time still to come: kept apart
        UnreadableName,  // 数据-….ini, no time in the name: kept apart
    };
    std::filesystem::path path;
    LocalTime time;  // from the name (Counted, FutureName)
    uint64_t size = 0;
    // The file's last write (the name's time when the folder cannot say).
    LocalTime written;
    Kind kind = Kind::Counted;
};

class BackupKeeper {
  public:
    static constexpr int kKept = 30;
    static constexpr int64_t kMinimumGapSeconds = 60;

    BackupKeeper(FileSystem& files, FolderPort& folders, ClockPort& clock,
                 std::filesystem::path dataFile, std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }

    enum class Result {
        Written,  // a backup was made (and older ones pruned)
        NotDue,   // the newest backup is less than a minute old
        NoFile,   // there is no data file yet: nothing to keep
        Failed,   // reported through the failure handler
    };
    // Called before the data file is replaced; `current`, when given, is
    // the file's whole current bytes (read just now by the caller).
    Result BeforeReplace(const std::string_view* current = nullptr) {
        return Keep(false, current, nullptr);
    }
    // A backup now, however recent the last one (before a restore). On
    // Failed, `why` (when given) gets the system's reason, or is left empty
    // when the folder could not be made.
    Result KeepNow(std::string* why = nullptr) { return Keep(true, nullptr, why); }

    // The backups: the counted ones newest first by write time, then those
    // named in the future, newest name first, then those of unreadable
    // names, newest first by write time.
    std::vector<BackupFile> List();

    // Called with the folder each time a backup cannot be written, on the
    // thread that was saving (the program tells the user once, and only
    // when the save itself went through).
    void SetFailureHandler(std::function<void(const std::filesystem::path& folder)> handler);
    // Called each time a backup is written: a failure before it no longer
    // stands (the file now being replaced is kept).
    void SetWrittenHandler(std::function<void()> handler);

  private:
    Result Keep(bool force, const std::string_view* current, std::string* why);
    // Removes the counted backups beyond the newest kKept; `keep` and
    // `before` (may be empty) are never removed.
    void Prune(const std::filesystem::path& keep, const std::filesystem::path& before);
    // Reports the failure; `why` (when given) gets the reason.
    Result Fail(std::string* why, std::string reason);
    std::vector<BackupFile> ListAt(const LocalTime& now);

    FileSystem& files_;
    FolderPort& folders_;
    ClockPort& clock_;
    std::filesystem::path dataFile_;
    std::filesystem::path folder_;
    std::mutex mutex_;
    std::function<void(const std::filesystem::path&)> onFailure_;
    std::function<void()> onWritten_;
    std::filesystem::path lastWritten_;  // the newest backup this run wrote
};

// The file layer under the data file with the backups built in: a
// replacement of the data file first asks the keeper for a backup. Every
// other call passes straight through.
class BackingUpFileSystem : public FileSystem {
  public:
    BackingUpFileSystem(FileSystem& inner, BackupKeeper& keeper, std::filesystem::path dataFile)
        : inner_(inner), keeper_(keeper), dataFile_(std::move(dataFile)) {}

    // Everything but a replacement of the data file goes straight through:
    // the failure reasons and the writer lock are the inner layer's.
    std::string LastFailure() const override { return inner_.LastFailure(); }
    LockResult LockForWriting(const std::filesystem::path& path,
                              std::unique_ptr<FileLock>& lock) override {
        return inner_.LockForWriting(path, lock);
    }
    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        return inner_.ReadAll(path, bytes);
    }
    // A replacement of the data file is passed on as it came, streamed,
    // after the backup (from `current` when the caller has just read it).
    bool Replace(const std::filesystem::path& path, const PieceSource& source,
                 const std::string_view* current) override;

  private:
    FileSystem& inner_;
    BackupKeeper& keeper_;
    std::filesystem::path dataFile_;
};

}  // namespace hetian
