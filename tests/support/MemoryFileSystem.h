// MemoryFileSystem: the file layer in memory, for tests. Files are bytes under
// a path; folders exist unless removed. Failures are injected per file, per
// folder, by operation number, or in the middle of a replacement, and every
// failure leaves the stored files as they were, as the real layer promises.
// Thread-safe; copying or assigning copies the files (with their write
// times), the settings and the counters.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/Clock.h"
#include "store/files/FileSystem.h"

namespace hetian::testing {

class MemoryFileSystem : public FileSystem {
  public:
    MemoryFileSystem() = default;
    MemoryFileSystem(const MemoryFileSystem& other);
    MemoryFileSystem& operator=(const MemoryFileSystem& other);

    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override;
    // kUnreadableReason after a read of an unreadable file, kNotWritableReason
    // after a replacement in a read-only or removed folder.
    std::string LastFailure() const override;
    // One lock per data file among every program started on this object
    // (and its copies); let go of when the lock object goes.
    LockResult LockForWriting(const std::filesystem::path& path,
                              std::unique_ptr<FileLock>& lock) override;
    static constexpr const char* kUnreadableReason = "held by another program";
    // Collects what the source hands over, then stores it as one operation
    // (a source that fails stores nothing and counts no operation).
    bool Replace(const std::filesystem::path& path, const PieceSource& source,
                 const std::string_view* current) override;

    // The data file's lock cannot be taken: LockForWriting gives Failed with
    // `reason` as the last failure (empty switches it off).
    void FailLock(const std::filesystem::path& path, std::string reason);
    static constexpr const char* kNotWritableReason = "the folder cannot be written";

    // The stored files.
    void SetFile(const std::filesystem::path& path, std::string_view bytes);
    bool GetFile(const std::filesystem::path& path, std::string& bytes) const;
    bool Exists(const std::filesystem::path& path) const;
    void RemoveFile(const std::filesystem::path& path);
    // Every stored path, in order.
    std::set<std::filesystem::path> Paths() const;

    // Write times: a file stored (SetFile, a completed replacement) gets the
    // time of the clock given here (the system clock until one is given;
    // the clock is the object's own, neither copied nor replaced by an
    // assignment). False from WriteTime when no such file is stored.
    void StampWritesWith(ClockPort* clock);
    void SetWriteTime(const std::filesystem::path& path, const LocalTime& time);
    bool WriteTime(const std::filesystem::path& path, LocalTime& time) const;

    // The file exists but cannot be read (ReadAll gives Failed).
    void SetUnreadable(const std::filesystem::path& path, bool unreadable = true);
    // Only the next n reads of the file fail, as a file held for a moment.
    void FailNextReads(const std::filesystem::path& path, int n);
    // Every read throws std::bad_alloc, as one of a file too big to hold
    // would, until switched off.
    void ThrowOnReads(bool doThrow);
    // Replacements of files in the folder fail; reads still work.
    void SetFolderReadOnly(const std::filesystem::path& folder, bool readOnly = true);
    // The folder and everything in it are gone: reads give Missing and
    // replacements fail, as for a folder that does not exist.
    void RemoveFolder(const std::filesystem::path& folder);

    // Every replacement fails (the disk is full, say) until switched off.
    void FailReplaces(bool fail);
    void FailWrites(bool fail) { FailReplaces(fail); }  // the same switch
    // Every replacement throws std::bad_alloc before it touches anything, as
    // a save that runs out of memory would, until switched off.
    void ThrowOnReplaces(bool doThrow);
    // The n-th operation from now (1 = the next one) and all after it fail:
    // reads give Failed, replacements return false. 0 switches this off.
    void FailFromOperation(int n);
    // Only the n-th operation from now fails (a file held for a moment, a
    // write refused once); 0 switches this off.
    void FailOnlyOperation(int n);
    // The next replacement writes only its first k bytes to the temporary
    // file and then fails (a full disk mid-write): the old file stays. The
    // bytes it got as far as writing are kept for the test in
    // LastPartialWrite(). Once only.
    void FailNextReplaceAfterBytes(size_t k);
    std::string LastPartialWrite() const;

    // The power goes at the n-th operation from now (1 = the next one): that
    // operation and every later one never reach the disk. What a completed
    // replacement wrote is on the disk (the real layer flushes the temporary
    // file and the folder before it returns); a replacement the cut lands in
    // leaves the old file and, as a disk may keep a name whose data never
    // came, a temporary file beside it holding the first half of its bytes.
    // Reads from then on fail, replacements return false. 0 switches it off.
    void CutPowerAtOperation(int n);
    bool PowerIsCut() const;
    // Every state the file was left in by a completed replacement, in order.
    std::vector<std::string> Versions(const std::filesystem::path& path) const;

    // Calls so far, failed ones included.
    int ReadCount() const;
    int ReplaceCount() const;
    // Replacements of that one file (a backup beside it is another file).
    int ReplaceCount(const std::filesystem::path& path) const;

  private:
    static std::filesystem::path Key(const std::filesystem::path& path);
    bool InRemovedFolder(const std::filesystem::path& key) const;
    bool Store(const std::filesystem::path& path, std::string_view bytes);
    bool OperationFails();  // counts one operation
    bool PowerGoesNow();    // counts one operation towards the cut

    mutable std::mutex mutex_;
    std::map<std::filesystem::path, std::string> files_;
    std::map<std::filesystem::path, LocalTime> writeTimes_;
    ClockPort* writeClock_ = nullptr;
    LocalTime StampNow() const;  // under mutex_
    std::set<std::filesystem::path> unreadable_;
    std::map<std::filesystem::path, int> failNextReads_;
    bool throwOnReads_ = false;
    struct Locks {
        std::mutex mutex;
        std::set<std::filesystem::path> held;
    };
    std::shared_ptr<Locks> locks_ = std::make_shared<Locks>();
    std::map<std::filesystem::path, std::string> lockFailures_;
    std::set<std::filesystem::path> readOnlyFolders_;
    std::set<std::filesystem::path> removedFolders_;
    bool failReplaces_ = false;
    bool throwOnReplaces_ = false;
    int failFrom_ = 0;  // operations left before failing starts; 0 = off
    int cutAt_ = 0;     // operations left before the power goes; 0 = off
    int failOnly_ = 0;  // operations left before the one that fails; 0 = off
    bool powerCut_ = false;
    bool cutHere_ = false;  // the last operation counted was the cut
    std::map<std::filesystem::path, std::vector<std::string>> versions_;
    bool shortWrite_ = false;
    size_t shortWriteBytes_ = 0;
    std::string lastPartialWrite_;
    int reads_ = 0;
    int replaces_ = 0;
    std::map<std::filesystem::path, int> replacesOf_;
};

}  // namespace hetian::testing
