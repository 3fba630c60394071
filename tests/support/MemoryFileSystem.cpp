// The file layer in memory, with failure injection.
#include "support/MemoryFileSystem.h"

#include <functional>
#include <new>
#include <utility>

namespace hetian::testing {

namespace {

// Keeps files as strings in a map and lets a test make chosen operations fail, throw, stop halfway
// or lose power. ReadAll and Replace are the operations under test: they go through the counters
// and injected failures, while calls such as SetFile and GetFile reach the contents directly. The
// state is guarded by mutex_, except for the table of write locks, which has its own mutex. This
// failure text is per thread, so one thread's failure does not overwrite the reason another is
// about to read.
thread_local std::string lastFailure;

// Owning the object is holding the lock: its destruction runs the release function given by
// LockForWriting.
class MemoryLock : public FileLock {
  public:
    MemoryLock(std::function<void()> release) : release_(std::move(release)) {}
    ~MemoryLock() override { release_(); }

  private:
    std::function<void()> release_;
};

}  // namespace

// The mutex cannot be copied, so the members start at their defaults and the assignment fills them
// in under both locks.
MemoryFileSystem::MemoryFileSystem(const MemoryFileSystem& other) {
    *this = other;
}

MemoryFileSystem& MemoryFileSystem::operator=(const MemoryFileSystem& other) {
    // Without this test the next step would lock the same mutex twice.
    if (this == &other)
        return *this;
    // Takes both mutexes without deadlock, even when two threads assign a pair of objects to each
    // other.
    std::scoped_lock lock(mutex_, other.mutex_);
    files_ = other.files_;
    writeTimes_ = other.writeTimes_;  // the clock that stamps them stays this object's own
    unreadable_ = other.unreadable_;
    failNextReads_ = other.failNextReads_;
    throwOnReads_ = other.throwOnReads_;
    // Copies the pointer, not the table: a path locked through one object is also held elsewhere
    // for its copy.
    locks_ = other.locks_;
    lockFailures_ = other.lockFailures_;
    readOnlyFolders_ = other.readOnlyFolders_;
    removedFolders_ = other.removedFolders_;
    failReplaces_ = other.failReplaces_;
    throwOnReplaces_ = other.throwOnReplaces_;
    failFrom_ = other.failFrom_;
    cutAt_ = other.cutAt_;
    failOnly_ = other.failOnly_;
    powerCut_ = other.powerCut_;
    versions_ = other.versions_;
    shortWrite_ = other.shortWrite_;
    shortWriteBytes_ = other.shortWriteBytes_;
    lastPartialWrite_ = other.lastPartialWrite_;
    reads_ = other.reads_;
    replaces_ = other.replaces_;
    replacesOf_ = other.replacesOf_;
    return *this;
}

// One spelling per file: "a/b" and "a//b" (and on Windows "a\b") are the same.
std::filesystem::path MemoryFileSystem::Key(const std::filesystem::path& path) {
    // Works on the spelling alone, so the file need not exist: "a/./b" and "a/x/../b" also become
    // "a/b". Lookups must go through this, or one file would have two entries.
    return path.lexically_normal();
}

bool MemoryFileSystem::InRemovedFolder(const std::filesystem::path& key) const {
    // For "a/b/c.txt" this tests "a/b", "a" and the empty path. A root is its own parent, which is
    // the second way the walk ends.
    for (std::filesystem::path folder = key.parent_path();; folder = folder.parent_path()) {
        if (removedFolders_.count(folder) != 0)
            return true;
        if (folder.empty() || folder == folder.parent_path())
            return false;
    }
}

// Must be called once per operation with mutex_ held, since the call itself counts. With failOnly_
// at 2 the first call passes, the second fails and later ones pass. With failFrom_ at 3 two calls
// pass, then the value stays at 1 and the rest fail.
bool MemoryFileSystem::OperationFails() {
    if (failOnly_ > 0 && --failOnly_ == 0)
        return true;
    if (failFrom_ <= 0)
        return false;
    if (failFrom_ == 1)
        return true;  // and every operation after it
    --failFrom_;
    return false;
}

// cutHere_ is true only for the operation in which the power goes; powerCut_ stays set for those
// after it. With cutAt_ at 2 the first call returns false, the second sets both, the third returns
// true with cutHere_ false again.
bool MemoryFileSystem::PowerGoesNow() {
    cutHere_ = false;
    if (powerCut_)
        return true;
    if (cutAt_ <= 0)
        return false;
    if (--cutAt_ == 0)
        powerCut_ = cutHere_ = true;
    return powerCut_;
}

ReadResult MemoryFileSystem::ReadAll(const std::filesystem::path& path, std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++reads_;
    bytes.clear();
    // Reads and replacements share these countdowns, so a test's operation number counts both. A
    // read of a missing file counts too, because the path is looked up only afterwards.
    if (PowerGoesNow())
        return ReadResult::Failed;
    if (OperationFails())
        return ReadResult::Failed;
    const std::filesystem::path key = Key(path);
    if (InRemovedFolder(key))
        return ReadResult::Missing;
    const auto it = files_.find(key);
    if (it == files_.end())
        return ReadResult::Missing;
    // Comes after the lookup, so a missing file is still reported as Missing rather than throwing.
    if (throwOnReads_)
        throw std::bad_alloc();
    auto failing = failNextReads_.find(key);
    if (failing != failNextReads_.end() && failing->second > 0) {
        // Used up only by reads that get this far, so reads of the path while it is missing do not
        // count.
        --failing->second;
        lastFailure = kUnreadableReason;
        return ReadResult::Failed;
    }
    if (unreadable_.count(key) != 0) {
        lastFailure = kUnreadableReason;
        return ReadResult::Failed;
    }
    bytes = it->second;
    return ReadResult::Ok;
}

std::string MemoryFileSystem::LastFailure() const {
    // Needs no mutex, as the text belongs to the calling thread; it is shared by the
    // MemoryFileSystem objects used on that thread.
    return lastFailure;
}

LockResult MemoryFileSystem::LockForWriting(const std::filesystem::path& path,
                                            std::unique_ptr<FileLock>& lock) {
    // Gives up a lock the caller still holds in this pointer, so taking the same path again
    // succeeds. It has to happen before locks->mutex is taken, because the release takes that
    // mutex itself.
    lock.reset();
    const std::filesystem::path key = Key(path);
    std::shared_ptr<Locks> locks;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The table is fetched under mutex_, which is let go before the table's own mutex is
        // taken, so the two are never held together here.
        locks = locks_;
        const auto failing = lockFailures_.find(key);
        if (failing != lockFailures_.end()) {
            lastFailure = failing->second;
            return LockResult::Failed;
        }
    }
    std::lock_guard<std::mutex> guard(locks->mutex);
    if (!locks->held.insert(key).second)
        return LockResult::HeldElsewhere;
    // The release function shares ownership of the table, so a lock may outlive the file system
    // and still be given back to the table it came from.
    lock = std::make_unique<MemoryLock>([locks, key] {
        std::lock_guard<std::mutex> released(locks->mutex);
        locks->held.erase(key);
    });
    return LockResult::Locked;
}

void MemoryFileSystem::FailNextReads(const std::filesystem::path& path, int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    failNextReads_[Key(path)] = n;
}

void MemoryFileSystem::ThrowOnReads(bool doThrow) {
    std::lock_guard<std::mutex> lock(mutex_);
    throwOnReads_ = doThrow;
}

void MemoryFileSystem::ThrowOnReplaces(bool doThrow) {
    std::lock_guard<std::mutex> lock(mutex_);
    throwOnReplaces_ = doThrow;
}

void MemoryFileSystem::FailLock(const std::filesystem::path& path, std::string reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reason.empty())
        lockFailures_.erase(Key(path));
    else
        lockFailures_[Key(path)] = std::move(reason);
}

bool MemoryFileSystem::Replace(const std::filesystem::path& path, const PieceSource& source,
                               const std::string_view* current) {
    (void)current;  // no copy is kept of what is replaced
    std::string bytes;
    // The pieces are gathered with no mutex held, so the source may itself read from this file
    // system. If it gives up, nothing is stored and nothing is counted.
    if (!source([&bytes](std::string_view piece) {
            bytes.append(piece);
            return true;
        }))
        return false;
    return Store(path, bytes);
}

bool MemoryFileSystem::Store(const std::filesystem::path& path, std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before any failure can strike, so the counts are of attempts, not of successes.
    ++replaces_;
    const std::filesystem::path key = Key(path);
    ++replacesOf_[key];
    if (throwOnReplaces_)
        throw std::bad_alloc();
    if (PowerGoesNow()) {
        if (cutHere_) {
            // The replacement the cut landed in: its name may have reached
            // the disk, half its data not.
            std::filesystem::path temp = key;
            // Appends to the name without a separator: "d/a.txt" becomes "d/a.txt.cut.tmp" in the
            // same folder. Seven bytes of data leave three.
            temp += ".cut.tmp";
            files_[temp] = std::string(bytes.substr(0, bytes.size() / 2));
        }
        return false;
    }
    // OperationFails stands first so that its countdown moves on even while every replacement is
    // set to fail.
    if (OperationFails() || failReplaces_)
        return false;
    // A removed folder counts at any depth above the file, a read-only one only as its direct
    // parent.
    if (InRemovedFolder(key) || readOnlyFolders_.count(key.parent_path()) != 0) {
        lastFailure = kNotWritableReason;
        return false;
    }
    if (shortWrite_) {
        // The temporary file got this far; the target is never touched.
        shortWrite_ = false;
        // substr stops at the end of the data, so a limit above its size keeps all of it, yet the
        // replacement still fails.
        lastPartialWrite_ = std::string(bytes.substr(0, shortWriteBytes_));
        return false;
    }
    files_[key] = std::string(bytes);
    writeTimes_[key] = StampNow();
    // Only successful replacements add a version, oldest first; contents put in place by SetFile
    // do not appear.
    versions_[key].push_back(files_[key]);
    return true;
}

void MemoryFileSystem::CutPowerAtOperation(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    cutAt_ = n > 0 ? n : 0;
    // Also turns the power back on: a call with 0 lets a test go on with the files as the cut left
    // them.
    powerCut_ = false;
}

bool MemoryFileSystem::PowerIsCut() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return powerCut_;
}

std::vector<std::string> MemoryFileSystem::Versions(const std::filesystem::path& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = versions_.find(Key(path));
    return it == versions_.end() ? std::vector<std::string>{} : it->second;
}

void MemoryFileSystem::SetFile(const std::filesystem::path& path, std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::filesystem::path key = Key(path);
    // Storing a file brings its folders back.
    for (std::filesystem::path folder = key.parent_path();; folder = folder.parent_path()) {
        removedFolders_.erase(folder);
        if (folder.empty() || folder == folder.parent_path())
            break;
    }
    files_[key] = std::string(bytes);
    writeTimes_[key] = StampNow();
}

// Runs with mutex_ held, so the clock must not call back into this file system. Without a clock
// set, SystemClock is used.
LocalTime MemoryFileSystem::StampNow() const {
    return (writeClock_ != nullptr ? *writeClock_ : SystemClock()).Now();
}

void MemoryFileSystem::StampWritesWith(ClockPort* clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointer is not owned; the clock must live as long as files are being stamped with it.
    writeClock_ = clock;
}

void MemoryFileSystem::SetWriteTime(const std::filesystem::path& path, const LocalTime& time) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (files_.count(Key(path)) != 0)
        writeTimes_[Key(path)] = time;
}

bool MemoryFileSystem::WriteTime(const std::filesystem::path& path, LocalTime& time) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = writeTimes_.find(Key(path));
    // The second check is needed because RemoveFolder erases files but leaves their times behind.
    if (found == writeTimes_.end() || files_.count(Key(path)) == 0)
        return false;
    time = found->second;
    return true;
}

bool MemoryFileSystem::GetFile(const std::filesystem::path& path, std::string& bytes) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = files_.find(Key(path));
    if (it == files_.end()) {
        bytes.clear();
        return false;
    }
    bytes = it->second;
    return true;
}

bool MemoryFileSystem::Exists(const std::filesystem::path& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.count(Key(path)) != 0;
}

void MemoryFileSystem::RemoveFile(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The versions stay, so a test can still see what was written before the removal.
    files_.erase(Key(path));
    writeTimes_.erase(Key(path));
}

std::set<std::filesystem::path> MemoryFileSystem::Paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::set<std::filesystem::path> paths;
    for (const auto& entry : files_) paths.insert(entry.first);
    return paths;
}

void MemoryFileSystem::SetUnreadable(const std::filesystem::path& path, bool unreadable) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (unreadable)
        unreadable_.insert(Key(path));
    else
        unreadable_.erase(Key(path));
}

void MemoryFileSystem::SetFolderReadOnly(const std::filesystem::path& folder, bool readOnly) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (readOnly)
        readOnlyFolders_.insert(Key(folder));
    else
        readOnlyFolders_.erase(Key(folder));
}

void MemoryFileSystem::RemoveFolder(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::filesystem::path key = Key(folder);
    // Must precede the loop, which finds the files to erase by asking InRemovedFolder.
    removedFolders_.insert(key);
    for (auto it = files_.begin(); it != files_.end();) {
        if (InRemovedFolder(it->first))
            it = files_.erase(it);
        else
            ++it;
    }
}

void MemoryFileSystem::FailReplaces(bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    failReplaces_ = fail;
}

void MemoryFileSystem::FailFromOperation(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    // 1 means the very next operation; 0 or less switches the failure off.
    failFrom_ = n > 0 ? n : 0;
}

void MemoryFileSystem::FailOnlyOperation(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    failOnly_ = n > 0 ? n : 0;
}

void MemoryFileSystem::FailNextReplaceAfterBytes(size_t k) {
    std::lock_guard<std::mutex> lock(mutex_);
    shortWrite_ = true;
    shortWriteBytes_ = k;
}

std::string MemoryFileSystem::LastPartialWrite() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastPartialWrite_;
}

int MemoryFileSystem::ReadCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
}

int MemoryFileSystem::ReplaceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return replaces_;
}

int MemoryFileSystem::ReplaceCount(const std::filesystem::path& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // find instead of [] keeps the map unchanged in this const method; a path never replaced gives
    // 0.
    const auto found = replacesOf_.find(Key(path));
    return found == replacesOf_.end() ? 0 : found->second;
}

}  // namespace hetian::testing
