// The real file layer in a temporary folder of its own: replacements create
// and overwrite whole files and leave no temporary file, failures keep the
// old file, and a missing file is told apart from one that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "NativeFileFixture.h"
#include "store/files/Clock.h"
#include "store/files/FileSystem.h"
#include "store/files/FolderPort.h"

namespace hetian {
namespace {

namespace fs = std::filesystem;

using NativeFileSystemTest = testing::NativeFileFixture;

TEST_F(NativeFileSystemTest, ReplacementsCreateAndOverwriteWholeFilesLeavingNoTemporary) {
    // The order matters, as each content overwrites the one before: the first creates the file,
    // and the empty one after 3 MiB shows that no old tail survives. The text with a nul is given
    // its length, 10, because the constructor from a plain literal would stop after "nul".
    const std::vector<std::string> contents = {
        "[a]\r\nk=v\r\n",
        std::string(3 << 20, 'x') + "\xCA\xFD",  // larger than any read chunk
        "",
        std::string("nul\0inside", 10),
        "short",
    };
    const std::string name = file_.filename().u8string();
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, bytes));
        EXPECT_EQ(ReadBack(file_), bytes);
        // Compares the whole listing, so a temporary file of whatever name would show up as a
        // second entry.
        EXPECT_EQ(Names(folder_), std::vector<std::string>{name});
    }
}

TEST_F(NativeFileSystemTest, TheFolderListsSizesAndLastWriteTimesInLocalTime) {
    // The backups go by these times: one just written, and one set two
    // hours back (as a copy keeps its time, or a test puts a file back).
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "12345"));
    const fs::path older = folder_ / "older.ini";
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(older, "ab"));
    // Moves the time after the write, since writing the file would set it to the present again.
    fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(2));
    const int64_t now = CalendarSeconds(SystemClock().Now());
    std::vector<FolderEntry> entries = NativeFolders().ListFiles(folder_);
    // The listing's order is not relied on: the sizes, 5 and 2 bytes, tell the files apart, so
    // entries[0] is the new file and entries[1] the older one.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.size > b.size; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].size, 5u);
    ASSERT_TRUE(entries[0].hasWriteTime);
    EXPECT_LE(std::abs(CalendarSeconds(entries[0].written) - now), 5);
    ASSERT_TRUE(entries[1].hasWriteTime);
    // 7200 seconds are the two hours set above, and 5 seconds allow for a slow run. A time left in
    // UTC would miss by the whole zone offset, for example 28800 seconds at UTC+8.
    EXPECT_LE(std::abs(CalendarSeconds(entries[1].written) - (now - 7200)), 5);
}

TEST_F(NativeFileSystemTest, PiecesAreWrittenInOrderAsOneFile) {
    // Many short pieces (lines), empty ones, and pieces larger than the
    // writer's buffer, on both sides of its edges.
    std::vector<std::string> parts;
    for (int i = 0; i < 20000; ++i) parts.push_back("k" + std::to_string(i) + "=v\r\n");
    parts.push_back("");
    // The three large pieces are 262,143, 262,144 and 786,432 bytes: one short of 2^18, exactly
    // 2^18 and three times it.
    parts.push_back(std::string((1 << 18) - 1, 'a'));
    parts.push_back(std::string(1 << 18, 'b'));
    parts.push_back(std::string(3 << 18, 'c'));
    parts.push_back("\xCA\xFD");
    // The views point into the strings of `parts`, so they are made once the vector is complete. A
    // later push_back could move the strings and leave the views dangling.
    std::vector<std::string_view> pieces(parts.begin(), parts.end());
    std::string joined;
    for (const std::string& part : parts) joined += part;
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomicallyInPieces(file_, pieces));
    EXPECT_EQ(ReadBack(file_), joined);
    EXPECT_EQ(Names(folder_), std::vector<std::string>{file_.filename().u8string()});
    // No pieces at all is still a replacement: the file becomes empty instead of keeping its old
    // content.
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomicallyInPieces(file_, {}));
    EXPECT_EQ(ReadBack(file_), "");
}

TEST_F(NativeFileSystemTest, MissingIsToldApartFromUnreadable) {
    fs::create_directory(folder_ / "sub");
    struct Case {
        const char* what;
        fs::path path;
        ReadResult result;
    };
    // A missing parent folder counts as Missing, just like a missing file. Something that exists
    // but cannot be read as a file is Failed, so a caller can tell "nothing there yet" from
    // "there, but unreadable".
    const std::vector<Case> cases = {
        {"no such file", folder_ / "none.ini", ReadResult::Missing},
        {"no such folder", folder_ / "nofolder" / "none.ini", ReadResult::Missing},
        {"a folder, not a file", folder_ / "sub", ReadResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so the check below proves that ReadAll empties the string even when
        // it reads nothing.
        std::string bytes = "left over";
        EXPECT_EQ(NativeFileSystem().ReadAll(c.path, bytes), c.result);
        EXPECT_EQ(bytes, "") << "the bytes are cleared first";
    }
}

TEST_F(NativeFileSystemTest, AReplacementIntoAMissingFolderFailsAndCreatesNothing) {
    EXPECT_FALSE(NativeFileSystem().ReplaceAtomically(folder_ / "nofolder" / "a.ini", "x"));
    // An empty listing shows both that the missing folder was not created on the way and that no
    // temporary file was left in its parent.
    EXPECT_TRUE(Names(folder_).empty());
}

TEST_F(NativeFileSystemTest, ATemporaryFileLeftByAKilledRunIsReplacedAndRenamedAway) {
    WriteDirectly(file_, "old");
    fs::path temp = file_;
    // += appends to the file name itself, giving 数据.ini.tmp beside the data file; / would make it
    // a path below that file.
    temp += ".tmp";
    WriteDirectly(temp, "half a file from a run that was killed");
    // Read-only, as nothing of ours makes it, so it must not stop the save.
    fs::permissions(temp, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "new"));
    EXPECT_EQ(ReadBack(file_), "new");
    EXPECT_EQ(Names(folder_), std::vector<std::string>{file_.filename().u8string()});
}

// Hangul has no GBK code, so a path sent through that code page on its way to the system would no
// longer name this folder.
TEST_F(NativeFileSystemTest, AFolderNameOutsideGbkWorks) {
    const fs::path folder = folder_ / fs::u8path(u8"\uD55C\uAE00 \u00E9");  // 한글 é
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path file = folder / file_.filename();
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file, "k=v"));
    EXPECT_EQ(ReadBack(file), "k=v");
}

#ifdef _WIN32

TEST_F(NativeFileSystemTest, AReadOnlyFileIsKeptAndTheReplacementFails) {
    WriteDirectly(file_, "old");
    // TearDown resets the attribute, so the folder can still be removed.
    ASSERT_TRUE(SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(NativeFileSystem().ReplaceAtomically(file_, "new"));
    EXPECT_EQ(ReadBack(file_), "old");
    // The failed attempt must also clear up after itself: the old file is the sole entry left.
    EXPECT_EQ(Names(folder_), std::vector<std::string>{file_.filename().u8string()});
}

TEST_F(NativeFileSystemTest, AHiddenFileStaysHiddenAfterAReplacement) {
    WriteDirectly(file_, "old");
    ASSERT_TRUE(SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "new"));
    EXPECT_EQ(ReadBack(file_), "new");
    const DWORD attributes = GetFileAttributesW(file_.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without this check a failed query would pass
    // the hidden test below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
}

#else

TEST_F(NativeFileSystemTest, AReadOnlyFolderKeepsTheOldFileAndTheReplacementFails) {
    WriteDirectly(file_, "old");
    // Creating, renaming or removing an entry needs write permission on the folder, not on the
    // file. Read and execute stay, so the old file can still be read and the names listed.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Permissions do not bind a superuser: find out rather than guess.
        std::ofstream probe(folder_ / "probe");
        // If the probe could be created, the replacement would succeed too and the checks below
        // would mean nothing. The probe is removed and GTEST_SKIP leaves the test.
        if (probe.is_open()) {
            probe.close();
            fs::remove(folder_ / "probe");
            GTEST_SKIP() << "the folder's permissions do not bind this user (root)";
        }
    }
    EXPECT_FALSE(NativeFileSystem().ReplaceAtomically(file_, "new"));
    EXPECT_EQ(ReadBack(file_), "old");
    EXPECT_EQ(Names(folder_), std::vector<std::string>{file_.filename().u8string()});
}

TEST_F(NativeFileSystemTest, TheNewFileKeepsTheOldPermissions) {
    WriteDirectly(file_, "old");
    // Owner-only access is narrower than what a new file gets under the common umask 022 (0644),
    // so a replacement made with default permissions would be noticed.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(NativeFileSystem().ReplaceAtomically(file_, "new"));
    // The mask keeps the nine read, write and execute bits and drops set-id and sticky bits from
    // the comparison.
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

#endif

}  // namespace
}  // namespace hetian
