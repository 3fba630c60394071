// Backups of the data file: made before a replacement, one a minute at most,
// the newest 30 kept, never none; a failure does not stop the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/RecordGrid.h"
#include "store/backups/BackupRows.h"
#include "store/backups/Backups.h"
#include "store/datafile/DataFile.h"
#include "store/loadsave/GridStore.h"
#include "support/MemoryFolders.h"

namespace hetian {
namespace {

using testing::MemoryFileSystem;
using testing::MemoryFolders;
using testing::TestClock;

const std::filesystem::path kDataFile = std::filesystem::u8path("/app/数据.ini");
const std::filesystem::path kFolder = std::filesystem::u8path("/app/备份");

// Counts the replacements of the data file that reach the file layer
// streamed (a save's lines handed over piece by piece as they are written)
// rather than joined into one piece on the way.
class StreamCountingFiles : public MemoryFileSystem {
  public:
    bool Replace(const std::filesystem::path& path, const PieceSource& source,
                 const std::string_view* current) override {
        int pieces = 0;
        const bool replaced = MemoryFileSystem::Replace(
            path,
            [&](const PieceSink& sink) {
                return source([&](std::string_view piece) {
                    ++pieces;
                    return sink(piece);
                });
            },
            current);
        if (path == kDataFile && pieces > 1)
            ++streamed;
        return replaced;
    }
    int streamed = 0;
};

class BackupsTest : public ::testing::Test {
  protected:
    BackupsTest() { files_.StampWritesWith(&clock_); }

    StreamCountingFiles files_;
    MemoryFolders folders_{files_};
    TestClock clock_;
    BackupKeeper keeper_{files_, folders_, clock_, kDataFile, kFolder};
    BackingUpFileSystem backingUp_{files_, keeper_, kDataFile};
    DataFile file_{backingUp_, kDataFile};
    RecordGrid grid_;
    GridSaver saver_{file_, grid_};

    // One save of a grid whose first cell tells the saves apart.
    void SaveNumbered(int n) {
        if (grid_.RowCount() == 0)
            grid_.InsertRow(0, "1");
        grid_.SetCell(0, 1, std::to_string(n));
        ASSERT_TRUE(saver_.SaveGrid());
    }
    std::vector<std::string> BackupNames() {
        std::vector<std::string> names;
        for (const BackupFile& file : keeper_.List())
            names.push_back(file.path.filename().u8string());
        return names;
    }
    std::string Bytes(const std::filesystem::path& path) {
        std::string bytes;
        files_.GetFile(path, bytes);
        return bytes;
    }
};

TEST(BackupNames, TimeToNameAndBack) {
    const LocalTime t{2026, 1, 2, 3, 4, 5};
    EXPECT_EQ(BackupFileName(t).u8string(), "数据-20260102-030405.ini");
    LocalTime back;
    ASSERT_TRUE(ParseBackupFileName(BackupFileName(t), back));
    EXPECT_EQ(CalendarSeconds(back), CalendarSeconds(t));
    for (const char* other :
         {"数据.ini", "数据-20260102-0304.ini", "数据-2026010x-030405.ini",
          "数据-20261302-030405.ini", "data-20260102-030405.ini", "数据-20260102-030405.ini.tmp"}) {
        EXPECT_FALSE(ParseBackupFileName(std::filesystem::u8path(other), back)) << other;
    }
}

TEST_F(BackupsTest, AHundredSavesAMinuteApartKeepTheNewestThirty) {
    for (int n = 1; n <= 100; ++n) {
        SaveNumbered(n);
        clock_.Advance(60);
    }
    // The first save had no file to keep: 99 backups were made, 30 remain,
    // the newest, each holding the file as the save before it left it.
    const std::vector<BackupFile> backups = keeper_.List();
    ASSERT_EQ(backups.size(), 30u);
    EXPECT_EQ(folders_.removed, 69);
    for (size_t i = 0; i < backups.size(); ++i) {
        const int savedBefore = 99 - static_cast<int>(i);
        std::vector<RecordGrid::Row> rows;
        ASSERT_TRUE(ReadBackupRows(files_, backups[i].path, rows));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][1], std::to_string(savedBefore)) << backups[i].path.u8string();
    }
    EXPECT_EQ(backups.front().path.filename().u8string(), "数据-20261230-103900.ini");
    EXPECT_EQ(backups.back().path.filename().u8string(), "数据-20261230-101000.ini");
}

TEST_F(BackupsTest, AtMostOneAMinute) {
    SaveNumbered(1);
    SaveNumbered(2);  // the first backup: 1 as stored
    for (int n = 3; n <= 6; ++n) {
        clock_.Advance(10);
        SaveNumbered(n);
    }
    EXPECT_EQ(BackupNames(), std::vector<std::string>{"数据-20261230-090000.ini"});
    clock_.Advance(20);  // 60 seconds after the first backup
    SaveNumbered(7);
    EXPECT_EQ(BackupNames().size(), 2u);
    // A clock put back an hour does not stop backups for an hour.
    clock_.Advance(-3600);
    SaveNumbered(8);
    EXPECT_EQ(BackupNames().size(), 3u);
}

TEST_F(BackupsTest, KeepNowIgnoresTheMinuteButNeverLosesTheNewest) {
    SaveNumbered(1);
    SaveNumbered(2);
    clock_.Advance(5);
    EXPECT_EQ(keeper_.BeforeReplace(), BackupKeeper::Result::NotDue);
    EXPECT_EQ(keeper_.KeepNow(), BackupKeeper::Result::Written);
    EXPECT_EQ(BackupNames().size(), 2u);
}

TEST_F(BackupsTest, BackupsNamedInTheFutureOrUnreadablyAreKeptApartAndNeverPushOutRealOnes) {
    // 30 backups named after times still to come (a clock that was wrong
    // once, files from another machine), a copy whose name gives no time,
    // and files of other names.
    TestClock later;
    later.now = {2027, 6, 1, 0, 0, 0};
    for (int i = 0; i < 30; ++i) {
        files_.SetFile(kFolder / BackupFileName(later.now), "future");
        later.Advance(3600);
    }
    const std::filesystem::path copy =
        kFolder / std::filesystem::u8path("数据-20261230-090000 - 副本.ini");
    files_.SetFile(copy, "a copy");
    files_.SetFile(kFolder / "notes.txt", "mine");
    files_.SetFile(kFolder / std::filesystem::u8path("数据.ini"), "mine too");
    SaveNumbered(0);
    for (int n = 1; n <= 40; ++n) {
        clock_.Advance(60);
        SaveNumbered(n);
    }
    // 40 real backups were made; the newest 30 of them stay, and so does
    // everything kept apart.
    std::vector<BackupFile> counted, future, unreadable;
    for (const BackupFile& file : keeper_.List()) {
        (file.kind == BackupFile::Kind::Counted      ? counted
         : file.kind == BackupFile::Kind::FutureName ? future
                                                     : unreadable)
            .push_back(file);
    }
    ASSERT_EQ(counted.size(), 30u);
    EXPECT_EQ(future.size(), 30u);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].path, copy);
    std::vector<RecordGrid::Row> rows;
    ASSERT_TRUE(ReadBackupRows(files_, counted.front().path, rows));
    EXPECT_EQ(rows[0][1], "39") << "the newest holds the file the last save replaced";
    ASSERT_TRUE(ReadBackupRows(files_, counted.back().path, rows));
    EXPECT_EQ(rows[0][1], "10");
    EXPECT_EQ(future.front().path.filename().u8string(), "数据-20270602-050000.ini");
    EXPECT_EQ(Bytes(kFolder / "notes.txt"), "mine");
    EXPECT_EQ(Bytes(kFolder / std::filesystem::u8path("数据.ini")), "mine too");
    // Once their time has come, they count like any other.
    clock_.now = {2027, 6, 2, 6, 0, 0};
    SaveNumbered(41);
    EXPECT_EQ(keeper_.List().size(), 30u + 1u);
}

TEST_F(BackupsTest, TheNewestAndAtMostOneAMinuteGoByWriteTimes) {
    // 35 backups whose names run one way and whose write times the other
    // (copied in from elsewhere): the newest by write time are kept.
    for (int i = 0; i < 35; ++i) {
        const LocalTime name{2026, 12, 1, 0, i, 0};
        files_.SetFile(kFolder / BackupFileName(name), "old " + std::to_string(i));
        TestClock written;
        written.now = {2026, 12, 20, 0, 0, 0};
        written.Advance(-60 * i);
        files_.SetWriteTime(kFolder / BackupFileName(name), written.now);
    }
    SaveNumbered(1);
    SaveNumbered(2);  // one backup: 36 counted, 6 go
    std::vector<std::string> names = BackupNames();
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(names[0], "数据-20261230-090000.ini");
    EXPECT_EQ(names[1], "数据-20261201-000000.ini") << "written last of the old ones";
    EXPECT_EQ(names[29], "数据-20261201-002800.ini");

    // At most one a minute: the newest write counts, not the newest name.
    struct Case {
        const char* what;
        int64_t writtenAgo;  // seconds before now the newest backup was written
        int64_t namedAgo;    // and the time its name gives
        bool due;
    };
    const Case cases[] = {
        {"named an hour ago, written just now", 10, 3600, false},
        {"named just now, written two minutes ago", 120, 5, true},
        {"written a minute ago", 60, 60, true},
        {"written in the future of the clock", -600, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const BackupFile& file : keeper_.List()) files_.RemoveFile(file.path);
        TestClock at = clock_;
        at.Advance(-c.namedAgo);
        const std::filesystem::path newest = kFolder / BackupFileName(at.now);
        files_.SetFile(newest, "newest");
        at = clock_;
        at.Advance(-c.writtenAgo);
        files_.SetWriteTime(newest, at.now);
        EXPECT_EQ(keeper_.BeforeReplace(),
                  c.due ? BackupKeeper::Result::Written : BackupKeeper::Result::NotDue);
        clock_.Advance(1);  // a new name for the next case's backup
    }
}

TEST_F(BackupsTest, TheBackupJustWrittenAndTheOneBeforeItAreNeverRemoved) {
    // 30 backups whose write times lie in the future of the clock (copied
    // with their times from a machine whose clock was ahead): by write time
    // they are the newest, and each new backup would be the oldest.
    for (int i = 0; i < 30; ++i) {
        const LocalTime name{2026, 12, 29, 0, i, 0};
        files_.SetFile(kFolder / BackupFileName(name), "copied");
        files_.SetWriteTime(kFolder / BackupFileName(name), {2027, 3, 1, 0, i, 0});
    }
    SaveNumbered(1);
    SaveNumbered(2);
    clock_.Advance(60);
    SaveNumbered(3);
    clock_.Advance(60);
    SaveNumbered(4);
    // The last two this run wrote stay; the oldest of the copies went.
    const std::vector<std::string> names = BackupNames();
    ASSERT_EQ(names.size(), 30u);
    EXPECT_NE(std::find(names.begin(), names.end(), "数据-20261230-090200.ini"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "数据-20261230-090100.ini"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "数据-20261230-090000.ini"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "数据-20261229-000000.ini"), names.end());
}

TEST_F(BackupsTest, ATemporaryFileOfAKilledBackupIsRemovedByTheNext) {
    SaveNumbered(1);
    // A killed run's temporary files, as the file layer names them (with
    // the process id and a count) and as older runs did.
    const std::vector<std::filesystem::path> stale = {
        kFolder / std::filesystem::u8path("数据-20261229-080000.ini.372.1.tmp"),
        kFolder / std::filesystem::u8path("数据-20261229-080000.ini.tmp"),
    };
    for (const std::filesystem::path& path : stale) files_.SetFile(path, "half a backup");
    // Not a backup's by their names.
    const std::vector<std::filesystem::path> others = {
        kFolder / "mine.tmp",
        kFolder / std::filesystem::u8path("数据-20261229-080000.ini.x.1.tmp"),
        kFolder / std::filesystem::u8path("数据-20261229-0800.ini.372.1.tmp"),
    };
    for (const std::filesystem::path& path : others) files_.SetFile(path, "not ours");
    SaveNumbered(2);
    for (const std::filesystem::path& path : stale)
        EXPECT_FALSE(files_.Exists(path)) << path.u8string();
    for (const std::filesystem::path& path : others)
        EXPECT_TRUE(files_.Exists(path)) << path.u8string();
    EXPECT_EQ(BackupNames().size(), 1u);
}

TEST_F(BackupsTest, NoFileYetMeansNoBackup) {
    EXPECT_EQ(keeper_.BeforeReplace(), BackupKeeper::Result::NoFile);
    SaveNumbered(1);
    EXPECT_TRUE(BackupNames().empty());
}

TEST_F(BackupsTest, AFailedBackupIsReportedAndTheSaveGoesOn) {
    int reports = 0;
    keeper_.SetFailureHandler([&](const std::filesystem::path& folder) {
        ++reports;
        EXPECT_EQ(folder, kFolder);
    });
    SaveNumbered(1);
    files_.SetFolderReadOnly(kFolder);
    for (int n = 2; n <= 5; ++n) {
        SaveNumbered(n);  // asserts the save succeeded
        clock_.Advance(120);
    }
    EXPECT_EQ(reports, 4);
    EXPECT_TRUE(BackupNames().empty());
    EXPECT_EQ(folders_.foldersRemoved, 4);  // the folder made for nothing goes again
    std::vector<RecordGrid::Row> rows;
    ASSERT_TRUE(ReadBackupRows(files_, kDataFile, rows));
    EXPECT_EQ(rows[0][1], "5");
    // Nor does a folder that cannot be made stop it.
    files_.SetFolderReadOnly(kFolder, false);
    folders_.failMake = true;
    SaveNumbered(6);
    EXPECT_EQ(reports, 5);
}

TEST_F(BackupsTest, OnlyReplacementsOfTheDataFileAreBackedUp) {
    SaveNumbered(1);
    ASSERT_TRUE(backingUp_.ReplaceAtomically("/app/other.ini", "x"));
    EXPECT_TRUE(BackupNames().empty());
    ASSERT_TRUE(file_.WriteItem("a", "b", "c"));  // any replacement of the data file
    EXPECT_EQ(BackupNames().size(), 1u);
}

TEST_F(BackupsTest, TheBackupTakesTheBytesTheSaveReadAndTheSaveStillStreams) {
    SaveNumbered(1);
    struct Case {
        const char* what;
        bool addRow;  // a new row, or a changed one
    };
    for (const Case& c : {Case{"a changed row", false}, Case{"an added row", true}}) {
        clock_.Advance(60);
        const std::string before = Bytes(kDataFile);
        const int reads = files_.ReadCount();
        const int streamed = files_.streamed;
        if (c.addRow) {
            grid_.InsertRow(grid_.RowCount(), std::to_string(grid_.RowCount() + 1));
            ASSERT_TRUE(saver_.SaveGrid()) << c.what;
        } else {
            SaveNumbered(2);
        }
        EXPECT_EQ(files_.ReadCount() - reads, 1) << c.what << ": the file read once, by the save";
        EXPECT_EQ(files_.streamed - streamed, 1) << c.what << ": the save streamed";
        ASSERT_FALSE(keeper_.List().empty()) << c.what;
        EXPECT_EQ(Bytes(keeper_.List().front().path), before) << c.what;
        EXPECT_NE(Bytes(kDataFile), before) << c.what;
    }
}

TEST(BackupRows, ReadsRowsLikeTheLoadAndLeavesTheFileAlone) {
    MemoryFileSystem files;
    // GBK: [数据] 总数=3, row 1 good, row 2 not a row, row 3 good.
    const std::string bars(19, '|');
    const std::string bytes = "[\xCA\xFD\xBE\xDD]\r\n\xD7\xDC\xCA\xFD=3\r\n1=a" + bars +
                              "\r\n2=short|\r\n3=\x96|b" + bars + "\r\n";
    files.SetFile("/b.ini", bytes);
    std::vector<RecordGrid::Row> rows;
    ASSERT_TRUE(ReadBackupRows(files, "/b.ini", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "a");
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[1][1], "\x96|b");  // a GBK pair whose second byte is "|"
    std::string after;
    files.GetFile("/b.ini", after);
    EXPECT_EQ(after, bytes);
    EXPECT_FALSE(ReadBackupRows(files, "/missing.ini", rows));
    EXPECT_EQ(CountBackupRows(files, "/b.ini"), 2);
    EXPECT_EQ(CountBackupRows(files, "/missing.ini"), -1);
}

}  // namespace
}  // namespace hetian
