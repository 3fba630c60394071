// The real file layer where several writers, links, long paths and other
// programs meet the data file: temporary names per process (another
// process's temporary file is never touched), leftovers of dead runs
// removed, a symbolic link written through to its target, paths longer than
// MAX_PATH, a file held for a moment by another program, and the writer lock.
#include <gtest/gtest.h>

#include <chrono>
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
