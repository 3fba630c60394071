// The real file layer where several writers, links, long paths and other
// programs meet the data file: temporary names per process (another
// process's temporary file is never touched), leftovers of dead runs
// removed, a symbolic link written through to its target, paths longer than
// MAX_PATH, a file held for a moment by another program, and the writer lock
// (one holder; any failure to make it is no lock; its holder removes the
// temporary files killed runs left).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "NativeFileFixture.h"
#include "store/files/FileSystem.h"

namespace hetian {
namespace {

namespace fs = std::filesystem;

uint32_t ThisProcess() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<uint32_t>(::getpid());
#endif
}

// An id no process has (above every id the systems hand out).
constexpr uint32_t kDeadProcess = 2147483000u;

class NativeFileSafetyTest : public testing::NativeFileFixture {
  protected:
    // The temporary name process `process` gives its n-th replacement.
    fs::path TempOf(uint32_t process, int n) const {
        fs::path temp = file_;
        temp += "." + std::to_string(process) + "." + std::to_string(n) + ".tmp";
        return temp;
    }
};

TEST_F(NativeFileSafetyTest, LeftoversOfDeadRunsGoAndNoOtherFileIsTouched) {
    WriteDirectly(file_, "old");
    fs::path oldStyle = file_;
    oldStyle += ".tmp";
    WriteDirectly(oldStyle, "left by an older version");
    WriteDirectly(TempOf(kDeadProcess, 3), "left by a run that was killed");
    WriteDirectly(TempOf(ThisProcess(), 1), "left by a dead run whose id came back");
    WriteDirectly(folder_ / "other.ini.5.1.tmp", "another file's");
    WriteDirectly(folder_ / fs::u8path(u8"\u6570\u636e.ini.x.tmp"), "not ours by its name");
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "new"));
    EXPECT_EQ(ReadBack(file_), "new");
    EXPECT_EQ(Names(folder_),
              (std::vector<std::string>{"other.ini.5.1.tmp", file_.filename().u8string(),
                                        u8"\u6570\u636e.ini.x.tmp"}));
}

#ifndef _WIN32
TEST_F(NativeFileSafetyTest, ARunningProcesssTemporaryFileIsLeftAlone) {
    // The parent (the test runner) is alive: its write may be in progress.
    const fs::path running = TempOf(static_cast<uint32_t>(::getppid()), 1);
    WriteDirectly(running, "another copy's replacement, half written");
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "mine"));
    EXPECT_EQ(ReadBack(running), "another copy's replacement, half written");
    EXPECT_EQ(ReadBack(file_), "mine");
}
#endif

TEST_F(NativeFileSafetyTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path target = elsewhere / "real.ini";
    WriteDirectly(target, "old");
    std::error_code error;
    fs::create_symlink(target, file_, error);
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    ASSERT_EQ(ReadBack(file_), "old");
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file_))) << "the link stays a link";
    EXPECT_EQ(ReadBack(target), "new");
    EXPECT_EQ(Names(elsewhere), std::vector<std::string>{"real.ini"}) << "no temporary left";
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"elsewhere", file_.filename().u8string()}));
}

TEST_F(NativeFileSafetyTest, APathLongerThanMaxPathIsReadAndReplaced) {
    fs::path deep = folder_;
    while (deep.native().size() < 400) deep /= std::string(50, 'd');
    std::error_code error;
#ifdef _WIN32
    fs::create_directories(L"\\\\?\\" + fs::path(deep).make_preferred().native(), error);
#else
    fs::create_directories(deep, error);
#endif
    ASSERT_FALSE(error) << error.message();
    const fs::path file = deep / file_.filename();
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file, "first"));
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file, "second"));
    EXPECT_EQ(ReadBack(file), "second");
}

TEST_F(NativeFileSafetyTest, TheWriterLockIsOneAtATimeAndGoesWithItsHolder) {
    std::unique_ptr<FileLock> first;
    std::unique_ptr<FileLock> second;
    ASSERT_EQ(NativeFileSystem().LockForWriting(file_, first), LockResult::Locked);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NativeFileSystem().LockForWriting(file_, second), LockResult::HeldElsewhere);
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_EQ(NativeFileSystem().LockForWriting(file_, second), LockResult::Locked);
    second.reset();
#ifdef _WIN32
    EXPECT_TRUE(Names(folder_).empty()) << "the lock file goes with the lock";
#endif
}

TEST_F(NativeFileSafetyTest, TheLocksHolderRemovesOurLeftoversAndNothingElse) {
    WriteDirectly(file_, "the data");
    const std::vector<fs::path> ours = {TempOf(kDeadProcess, 3), TempOf(ThisProcess(), 7),
#ifndef _WIN32
                                        // a live process's id: a dead run's, come back
                                        TempOf(static_cast<uint32_t>(::getppid()), 1),
#endif
                                        TempOf(12, 40000)};
    for (const fs::path& temp : ours) WriteDirectly(temp, "half a file of a killed save");
    const std::vector<std::string> others = {
        u8"数据.ini.x.1.tmp",          u8"数据.ini.12.tmp", u8"数据.ini.1.2.3.tmp",
        u8"数据.ini.1.2.tmp.bak",      u8"数据.ini.bak",    "other.ini.5.1.tmp",
        u8"数据.ini.99999999999.1.tmp"};  // an id beyond 32 bits
    for (const std::string& name : others) WriteDirectly(folder_ / fs::u8path(name), "not ours");

    std::unique_ptr<FileLock> held;
    ASSERT_EQ(NativeFileSystem().LockForWriting(file_, held), LockResult::Locked);
    std::vector<std::string> left = others;
    left.push_back(file_.filename().u8string());
    left.push_back(LockFileName(file_).filename().u8string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(folder_), left);
    EXPECT_EQ(ReadBack(file_), "the data");

    // A copy that does not get the lock touches nothing: the temporary file
    // may be the holder's save in progress.
    const fs::path inProgress = TempOf(ThisProcess(), 8);
    WriteDirectly(inProgress, "the holder's save, half written");
    std::unique_ptr<FileLock> second;
    ASSERT_EQ(NativeFileSystem().LockForWriting(file_, second), LockResult::HeldElsewhere);
    EXPECT_EQ(ReadBack(inProgress), "the holder's save, half written");
}

// Runs a command of the system's (chattr); true when it succeeded.
#ifndef _WIN32
bool RunCommand(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}
#endif

// A way the writer lock can fail, made for the data file at `file`; `make`
// gives false when this system cannot make it.
struct LockFault {
    const char* what;
    std::function<bool(const fs::path& file)> make;
    std::function<void(const fs::path& file)> undo = [](const fs::path&) {};
};

// Each fault, in a folder of its own under `folder`: the lock is Failed with
// the system's reason, and nothing is removed (a temporary file of a killed
// save stays beside the data file). Returns the faults this system could not
// make.
std::vector<std::string> ExpectNoLockWith(const fs::path& folder,
                                          const std::vector<LockFault>& faults) {
    std::vector<std::string> cannot;
    int n = 0;
    for (const LockFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        const fs::path here = folder / ("case" + std::to_string(++n));
        EXPECT_TRUE(fs::create_directory(here));
        const fs::path file = here / fs::u8path(u8"\u6570\u636e.ini");
        std::ofstream(file, std::ios::binary) << "the data";
        fs::path leftover = file;
        leftover += ".4000000000.1.tmp";
        std::ofstream(leftover, std::ios::binary) << "a killed save's";
        if (!fault.make(file)) {
            fault.undo(file);
            cannot.push_back(fault.what);
            continue;
        }
        std::unique_ptr<FileLock> lock;
        const LockResult result = NativeFileSystem().LockForWriting(file, lock);
        const std::string why = NativeFileSystem().LastFailure();
        const bool leftoverStays = !fs::exists(here) || fs::exists(leftover);
        lock.reset();
        fault.undo(file);
        EXPECT_EQ(result, LockResult::Failed);
        EXPECT_FALSE(why.empty()) << "the system's reason";
        EXPECT_TRUE(leftoverStays) << "no lock, so nothing is removed";
    }
    return cannot;
}

TEST_F(NativeFileSafetyTest, AWriterLockThatCannotBeMadeIsNoLock) {
    const std::vector<std::string> cannot = ExpectNoLockWith(
        folder_, {{"the lock file's name is a folder's",
                   [](const fs::path& file) { return fs::create_directory(LockFileName(file)); }},
                  {"the data file's folder does not exist",
                   [](const fs::path& file) { return fs::remove_all(file.parent_path()) > 0; }}});
    EXPECT_TRUE(cannot.empty());
}

// Faults only the system can make: a lock file or a folder that may not be
// written.
TEST_F(NativeFileSafetyTest, AWriterLockTheSystemRefusesIsNoLock) {
#ifdef _WIN32
    const std::vector<LockFault> faults = {
        {"the lock file is read-only",
         [](const fs::path& file) {
             const fs::path lock = LockFileName(file);
             WriteDirectly(lock, "");
             if (!SetFileAttributesW(lock.c_str(), FILE_ATTRIBUTE_READONLY))
                 return false;
             // Wine run by root opens such a file for writing all the same.
             HANDLE probe =
                 CreateFileW(lock.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             if (probe == INVALID_HANDLE_VALUE)
                 return true;
             CloseHandle(probe);
             return false;
         },
         [](const fs::path& file) {
             SetFileAttributesW(LockFileName(file).c_str(), FILE_ATTRIBUTE_NORMAL);
         }},
    };
#else
    const std::vector<LockFault> faults = {
        {"the lock file is immutable",
         [](const fs::path& file) {
             WriteDirectly(LockFileName(file), "");
             return RunCommand("chattr +i '" + LockFileName(file).string() + "'");
         },
         [](const fs::path& file) {
             RunCommand("chattr -i '" + LockFileName(file).string() + "'");
         }},
        {"the folder is read-only",
         [](const fs::path& file) {
             return RunCommand("chattr +i '" + file.parent_path().string() + "'");
         },
         [](const fs::path& file) {
             RunCommand("chattr -i '" + file.parent_path().string() + "'");
         }},
    };
#endif
    const std::vector<std::string> cannot = ExpectNoLockWith(folder_, faults);
    if (!cannot.empty()) {
        std::string list;
        for (const std::string& what : cannot) list += " [" + what + "]";
        GTEST_SKIP() << "this system cannot make:" << list;
    }
}

#ifdef _WIN32
// Holds the file open without any sharing, as a scanner or an editor may,
// for the given time on a thread of its own.
class HeldWithoutSharing {
  public:
    HeldWithoutSharing(const fs::path& path, std::chrono::milliseconds howLong) {
        file_ = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        thread_ = std::thread([this, howLong] {
            std::this_thread::sleep_for(howLong);
            CloseHandle(file_);
        });
    }
    ~HeldWithoutSharing() { thread_.join(); }
    bool Held() const { return file_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE file_;
    std::thread thread_;
};

TEST_F(NativeFileSafetyTest, AFileHeldForAMomentIsWaitedFor) {
    WriteDirectly(file_, "old");
    {
        HeldWithoutSharing held(file_, std::chrono::milliseconds(300));
        ASSERT_TRUE(held.Held());
        EXPECT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "new"));
        std::string bytes;
        EXPECT_EQ(NativeFileSystem().ReadAll(file_, bytes), ReadResult::Ok);
        EXPECT_EQ(bytes, "new");
    }
    {
        // Held far longer: the read gives up after about a second, with the
        // system's reason, and the replacement changes nothing.
        HeldWithoutSharing held(file_, std::chrono::milliseconds(3000));
        std::string bytes;
        EXPECT_EQ(NativeFileSystem().ReadAll(file_, bytes), ReadResult::Failed);
        EXPECT_FALSE(NativeFileSystem().LastFailure().empty());
        EXPECT_FALSE(NativeFileSystem().ReplaceAtomically(file_, "newer"));
    }
    EXPECT_EQ(ReadBack(file_), "new");
    EXPECT_EQ(Names(folder_), std::vector<std::string>{file_.filename().u8string()});
}
#endif

}  // namespace
}  // namespace hetian
