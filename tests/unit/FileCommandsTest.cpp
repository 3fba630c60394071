// The 文件 menu's items as the window runs them: 导出, 导入 and 恢复备份 (with
// what their dialogs are asked, and a cancel that changes nothing), the
// backups a save keeps, and a sort made undoable like an import and a
// restore, over the in-memory ledger. What the user is told, what the grid
// holds, and what the data file holds (only a save writes it).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "core/Texts.h"
#include "store/backups/Backups.h"
#include "store/csv/CsvExport.h"
#include "unit/LedgerFixture.h"

namespace hetian::testing {
namespace {

class FileCommandsTest : public LedgerFixture {
  protected:
    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        for (const auto& shown : messages_.Taken()) kinds.push_back(shown.kind);
        return kinds;
    }
    Text LastText() { return messages_.Taken().back().text; }
    // A change and a save (a save of unchanged rows writes nothing).
    void ChangeAndSave(const std::string& site) {
        Type(0, 2, Utf8ToGbk(site));
        App().SaveData();
        RunPosted();
    }
    // 导入 and 导出 with the file the user picks in the dialog.
    void ImportFrom(const std::filesystem::path& path) {
        dialogs_.answerPath = path;
        App().Import();
    }
    void ExportTo(const std::filesystem::path& path) {
        dialogs_.answerPath = path;
        App().Export();
    }
    // The backup list 恢复备份 shows (and cancels), newest first.
    std::vector<BackupChoice> ListBackups() {
        dialogs_.chosen = -1;
        App().RestoreBackup();
        return dialogs_.listed;
    }
    // The place in the backup list of the backup named for `time`; -1: none.
    int ListedAt(const std::string& time) {
        const std::vector<BackupChoice> listed = ListBackups();
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i].time == time)
                return static_cast<int>(i);
        return -1;
    }
    // 恢复备份 with the backup at that place in the list.
    void RestoreListed(int index) {
        dialogs_.chosen = index;
        App().RestoreBackup();
    }
    // The CSV the ledger's rows as shown make.
    std::string ShownAsCsv() {
        std::vector<RecordGrid::Row> rows;
        for (int r = 0; r < Rows(); ++r) rows.push_back(App().View().Row(r));
        RecordGrid shown;
        shown.AppendRows(std::move(rows));
        return LedgerToCsv(shown);
    }
};

TEST_F(FileCommandsTest, ExportProposesTheDaysNameAndACancelWritesNothing) {
    StartWithSites({"Alpha", "beta", "alphabet"});
    App().Export();
    EXPECT_EQ(dialogs_.asked, std::vector<std::string>{"export 禾田账本-20261230.csv"});
    EXPECT_TRUE(messages_.Taken().empty());
    dialogs_.answerPath = "/out/l.csv";
    App().Export();
    EXPECT_TRUE(files_.Exists("/out/l.csv"));
}

TEST_F(FileCommandsTest, ImportCancelledChangesNothing) {
    StartWithSites({"Alpha", "beta", "alphabet"});
    App().Import();
    EXPECT_EQ(Rows(), 3);
    EXPECT_FALSE(App().View().CanUndo());
    files_.SetFile("/in/a.csv", "网站名称\r\nx\r\n");
    dialogs_.answerPath = "/in/a.csv";
    App().Import();
    EXPECT_EQ(Rows(), 4);
}

TEST_F(FileCommandsTest, RestoreListsTimeRowsAndSizeAndTakesTheChosenOne) {
    StartWithSites({"Alpha", "beta", "alphabet"});
    const std::string older = kHeader + Line(kCountKey, "1") + Line("1", "|old" + Bars(18));
    files_.SetFile(BackupFolderPath(kFolder) / BackupFileName({2026, 12, 29, 8, 0, 0}), older);
    files_.SetFile(BackupFolderPath(kFolder) / BackupFileName({2026, 12, 30, 8, 30, 5}), "x");
    App().RestoreBackup();  // cancelled
    ASSERT_EQ(dialogs_.listed.size(), 2u);
    EXPECT_EQ(dialogs_.listed[0].time, "2026-12-30 08:30:05");
    EXPECT_EQ(dialogs_.listed[0].rows, 0);
    EXPECT_EQ(dialogs_.listed[1].rows, 1);
    EXPECT_EQ(dialogs_.listed[1].bytes, older.size());
    EXPECT_EQ(Rows(), 3);
    dialogs_.chosen = 1;
    App().RestoreBackup();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 2), "old");
}

TEST_F(FileCommandsTest, RestoreListsTheBackupsKeptApartLastAndSaysWhy) {
    StartWithSites({"甲"});
    const std::filesystem::path folder = BackupFolderPath(kFolder);
    const std::string one = kHeader + Line(kCountKey, "1") + Line("1", "|kept" + Bars(18));
    files_.SetFile(folder / BackupFileName({2099, 1, 1, 0, 0, 0}), one);
    files_.SetFile(folder / BackupFileName({2026, 12, 30, 8, 0, 0}), one);
    files_.SetFile(folder / std::filesystem::u8path("数据-旧电脑.ini"), one);
    ASSERT_EQ(ListBackups().size(), 3u);
    EXPECT_EQ(dialogs_.listed[0].time, "2026-12-30 08:00:00");
    EXPECT_EQ(dialogs_.listed[0].note, "");
    EXPECT_EQ(dialogs_.listed[1].time, "2099-01-01 00:00:00");
    EXPECT_EQ(GbkToUtf8(dialogs_.listed[1].note), "时间在将来");
    EXPECT_EQ(GbkToUtf8(dialogs_.listed[2].time), "数据-旧电脑.ini");
    EXPECT_EQ(GbkToUtf8(dialogs_.listed[2].note), "名称无法识别");
    EXPECT_EQ(dialogs_.listed[2].rows, 1);
    // Either can be restored like any other.
    RestoreListed(2);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 2), "kept");
}

TEST_F(FileCommandsTest, ImportAppendsNumberedRowsAndChangesNoFile) {
    StartWithSites({"甲"});
    const std::string before = Stored();
    files_.SetFile("/in/a.csv", "\xEF\xBB\xBF网站名称,是否到账\r\n乙,是\r\n丙|丁,否\r\n");
    ImportFrom("/in/a.csv");
    EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙", "丙｜丁"}));
    EXPECT_EQ(Cell(1, 0), "2");
    EXPECT_EQ(Cell(2, 0), "3");
    EXPECT_EQ(Cell(2, 19), Utf8ToGbk("否"));
    EXPECT_EQ(Kinds(), std::vector<std::string>{"inform"});
    EXPECT_EQ(Stored(), before);  // stored by the next save, as any change
}

TEST_F(FileCommandsTest, ARefusedImportSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::string bytes;  // "<missing>": no such file
        std::string reason;
    };
    const Case cases[] = {
        {"missing", "<missing>", texts::kImportUnreadable},
        {"no header", "a,b\r\n1,2\r\n", texts::kImportNoHeader},
        {"open quote", "网站名称\r\n\"x", texts::kImportBadQuotes},
        {"not text", "网站名称\r\n\xFF", texts::kImportBadEncoding},
        // Named as a paste names it, with its line.
        {"a character GBK cannot hold", "网站名称\r\n甲\r\n乙\xF0\x9F\x98\x80\r\n",
         Utf8ToGbk("文件里有数据文件（GBK 编码）存不下的字符 U+1F600（第 3 行），没有导入")},
    };
    StartWithSites({"甲", "乙"});
    for (const Case& c : cases) {
        if (std::string(c.bytes) != "<missing>")
            files_.SetFile("/in/b.csv", c.bytes);
        else
            files_.RemoveFile("/in/b.csv");
        const size_t shownBefore = messages_.Taken().size();
        ImportFrom("/in/b.csv");
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
        ASSERT_EQ(messages_.Taken().size(), shownBefore + 1) << c.what;
        EXPECT_EQ(messages_.Taken().back().kind, "error") << c.what;
        EXPECT_NE(LastText().find(c.reason), Text::npos) << c.what;
        EXPECT_NE(LastText().find("/in/b.csv"), Text::npos) << c.what;
    }
}

TEST_F(FileCommandsTest, ExportWritesTheGridAndAFailureNamesTheFile) {
    StartWithSites({"甲", "乙"});
    ExportTo("/out/x.csv");
    std::string bytes;
    ASSERT_TRUE(files_.GetFile("/out/x.csv", bytes));
    EXPECT_EQ(bytes, ShownAsCsv());
    files_.SetFolderReadOnly("/out");
    ExportTo("/out/y.csv");
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"inform", "error"}));
    EXPECT_NE(LastText().find(texts::kExportFailedText), Text::npos);
    EXPECT_NE(LastText().find("/out/y.csv"), Text::npos);
    EXPECT_FALSE(files_.Exists("/out/y.csv"));
}

TEST_F(FileCommandsTest, ABackupFailureIsToldOnceAndOnlyAfterASaveThatWorked) {
    StartWithSites({"甲"});
    files_.SetFolderReadOnly(BackupFolderPath(kFolder));
    for (int i = 0; i < 3; ++i) {
        ChangeAndSave("乙" + std::to_string(i));
        clock_.Advance(120);
    }
    // Told once, before the first save's confirmation; every save went on.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"error", "inform", "inform", "inform"}));
    EXPECT_NE(messages_.Taken()[0].text.find(texts::kBackupFailedText), Text::npos);
}

TEST_F(FileCommandsTest, ABackupFailureThatALaterBackupMadeGoodIsNotTold) {
    StartWithSites({"甲"});
    // A write of the data file outside a save (the totals of a
    // recalculation; the skin key is another) whose backup fails while the
    // disk is full...
    files_.SetFolderReadOnly(BackupFolderPath(kFolder));
    App().Recalculate();
    RunPosted();
    ASSERT_NE(Stored().find(kIncomeKey), std::string::npos) << "the totals are written";
    // ...then space again: the save's own backup is written, so the file it
    // replaces is kept and there is nothing to tell.
    files_.SetFolderReadOnly(BackupFolderPath(kFolder), false);
    clock_.Advance(120);
    ChangeAndSave("乙");
    EXPECT_EQ(Kinds(), std::vector<std::string>{"inform"});
}

TEST_F(FileCommandsTest, AFailedSaveIsToldAloneEvenWhenItsBackupFailedToo) {
    StartWithSites({"甲"});
    files_.FailReplaces(true);
    ChangeAndSave("乙");
    EXPECT_EQ(Kinds(), std::vector<std::string>{"error"});
    EXPECT_EQ(messages_.Taken()[0].text.find(texts::kBackupFailedText), Text::npos);
    // The backup failure is not swallowed for good: the next save that works
    // tells it.
    files_.FailReplaces(false);
    files_.SetFolderReadOnly(BackupFolderPath(kFolder));
    clock_.Advance(120);
    ChangeAndSave("丙");
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"error", "error", "inform"}));
}

TEST_F(FileCommandsTest, RestoreKeepsTheCurrentFileFirstAndTakesTheBackupsRows) {
    StartWithSites({"甲", "乙"});
    ChangeAndSave("甲1");  // the first backup: the file as stored
    ASSERT_EQ(ListBackups().size(), 1u);
    App().AddRow();
    clock_.Advance(5);  // within the minute: no second backup
    ChangeAndSave("改");
    const std::string saved = Stored();

    const std::vector<BackupChoice> list = ListBackups();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].rows, 2);
    clock_.Advance(1);
    RestoreListed(0);
    EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(Cell(1, 0), "2");
    // The file being given up was kept, even within the minute; the data
    // file itself is untouched until the next save.
    const std::vector<BackupChoice> after = ListBackups();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].rows, 3);
    EXPECT_EQ(Stored(), saved);
    App().SaveData();
    RunPosted();
    EXPECT_NE(Stored(), saved);
    EXPECT_EQ(ListBackups()[0].rows, 3);
}

// After a restore the summary boxes show the totals the backup stores, as a
// start on that file would; a restore that does not happen leaves them.
// The copy of the current file a restore makes first cannot be made: the
// restore is refused, saying so with the folder and the reason; the grid,
// and so what the next save (the autosave's) writes, stays as it was.
TEST_F(FileCommandsTest, ARestoreWhoseSafetyCopyFailsIsRefusedSayingWhereAndWhy) {
    struct Case {
        const char* what;
        std::function<void(bool)> fault;  // on, then off
        const char* reason;
    };
    const Case cases[] = {
        {"backup folder read-only",
         [this](bool on) { files_.SetFolderReadOnly(BackupFolderPath(kFolder), on); },
         MemoryFileSystem::kNotWritableReason},
        {"backup folder cannot be made", [this](bool on) { folders_.failMake = on; },
         texts::kFolderNotMadeReason},
        {"data file unreadable", [this](bool on) { files_.SetUnreadable(DataPath(), on); },
         MemoryFileSystem::kUnreadableReason},
    };
    const auto backup = BackupFolderPath(kFolder) / BackupFileName({2020, 1, 1, 0, 0, 0});
    for (const Case& c : cases) {
        Build(workers_);
        StartWithSites({"甲", "乙"});
        files_.SetFile(backup, kHeader + Line(kCountKey, "1") + Line("1", "|z" + Bars(18)));
        const std::string before = Stored();
        const int at = ListedAt("2020-01-01 00:00:00");
        ASSERT_GE(at, 0) << c.what;
        const size_t shown = messages_.Taken().size();
        c.fault(true);
        RestoreListed(at);
        c.fault(false);
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
        EXPECT_FALSE(App().View().CanUndo()) << c.what;
        ASSERT_EQ(messages_.Taken().size(), shown + 1) << c.what;
        EXPECT_EQ(messages_.Taken().back().kind, "error") << c.what;
        EXPECT_EQ(LastText(), Text(texts::kRestoreNotKeptText) + texts::kBackupFolderLabel +
                                  PathToGbk(BackupFolderPath(kFolder)) + texts::kReasonLabel +
                                  c.reason)
            << c.what;
        App().SaveData();
        RunPosted();
        EXPECT_EQ(Stored(), before) << c.what << ": the rows are not given up";
    }
}

// A backup that gives no rows would empty the grid: asked first. 否 changes
// nothing; 是 restores it, keeping the current file first.
TEST_F(FileCommandsTest, ARestoreThatGivesNoRowsAsksFirst) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string binary;
    for (int i = 0; i < 1024; ++i) binary.push_back(static_cast<char>(i * 7));
    const std::u16string wide = u"[数据]\r\n总数=1\r\n1=a|b\r\n";
    const Case cases[] = {
        {"binary", binary},
        {"UTF-16 without a mark",
         std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)},
        {"marked UTF-8 that GBK cannot hold",
         "\xEF\xBB\xBF[数据]\r\n总数=1\r\n1=\xF0\x9F\x98\x80|\r\n"},
        {"an empty ledger", kHeader + Line(kCountKey, "0")},
    };
    const auto backup = BackupFolderPath(kFolder) / BackupFileName({2020, 1, 1, 0, 0, 0});
    for (const Case& c : cases) {
        Build(workers_);
        StartWithSites({"甲", "乙"});
        files_.SetFile(backup, c.bytes);
        const size_t backups = ListBackups().size();
        const int at = ListedAt("2020-01-01 00:00:00");
        ASSERT_GE(at, 0) << c.what;
        const size_t shown = messages_.Taken().size();
        messages_.answer = false;
        RestoreListed(at);
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
        ASSERT_EQ(messages_.Taken().size(), shown + 1) << c.what;
        EXPECT_EQ(messages_.Taken().back().kind, "ask") << c.what;
        EXPECT_EQ(LastText(), Text(texts::kRestoreNoRowsText) + PathToGbk(backup) +
                                  texts::kRestoreNoRowsQuestion)
            << c.what;
        EXPECT_EQ(ListBackups().size(), backups) << c.what << ": asked before the copy";

        clock_.Advance(1);
        messages_.answer = true;
        RestoreListed(at);
        EXPECT_EQ(Rows(), 0) << c.what;
        const std::vector<BackupChoice> listed = ListBackups();
        ASSERT_EQ(listed.size(), backups + 1) << c.what;
        EXPECT_EQ(listed[0].rows, 2) << c.what << ": the file given up";
        App().Undo();
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
    }
}

// An import into an empty grid makes its rows the whole ledger, in place of
// what the data file holds (here rows deleted but not saved yet): the file
// is kept first, or the import is refused. Into rows, nothing is dropped.
TEST_F(FileCommandsTest, AnImportIntoAnEmptyLedgerKeepsTheFileItReplacesOrIsRefused) {
    StartWithSites({"甲", "乙"});
    files_.SetFile("/in/a.csv", "网站名称\r\n丙\r\n");
    const size_t backups = ListBackups().size();
    files_.SetFolderReadOnly(BackupFolderPath(kFolder));
    ImportFrom("/in/a.csv");
    EXPECT_EQ(Rows(), 3) << "rows kept: no copy needed";
    App().Undo();
    grid_.selected = {{0, Rows() - 1}};
    App().DeleteSelectedRows();
    ASSERT_EQ(Rows(), 0);

    ImportFrom("/in/a.csv");
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(messages_.Taken().back().kind, "error");
    EXPECT_EQ(LastText(), Text(texts::kImportNotKeptText) + texts::kBackupFolderLabel +
                              PathToGbk(BackupFolderPath(kFolder)) + texts::kReasonLabel +
                              MemoryFileSystem::kNotWritableReason);

    files_.SetFolderReadOnly(BackupFolderPath(kFolder), false);
    ImportFrom("/in/a.csv");
    EXPECT_EQ(Sites(), std::vector<std::string>{"丙"});
    const std::vector<BackupChoice> listed = ListBackups();
    ASSERT_EQ(listed.size(), backups + 1);
    EXPECT_EQ(listed[0].rows, 2) << "the file the import replaces";
}

TEST_F(FileCommandsTest, ARestoreShowsTheTotalsTheBackupStores) {
    const std::filesystem::path backup =
        BackupFolderPath(kFolder) / BackupFileName({2020, 1, 1, 0, 0, 0});
    const std::string rows = Line(kCountKey, "1") + Line("1", "|old" + Bars(18));
    struct Case {
        const char* what;
        std::string backupBytes;
        int chosen;
        bool unreadable;
        std::vector<std::string> shown;  // 编辑框3 .. 编辑框6
    };
    const Case cases[] = {
        {"restored",
         kHeader + rows + Line(kIncomeKey, "700") + Line(kExpenseKey, "20") +
             Line(kProfitKey, "680"),
         0,
         false,
         {"700", "20", "680", "680"}},
        {"a backup without totals", kHeader + rows, 0, false, {"", "", "", ""}},
        {"cancelled", kHeader + rows + Line(kIncomeKey, "700"), -1, false, {"1", "2", "3", "3"}},
        {"unreadable", kHeader + rows + Line(kIncomeKey, "700"), 0, true, {"1", "2", "3", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        files_ = MemoryFileSystem();
        Store(kHeader + Line(kCountKey, "1") + Line("1", "|now" + Bars(18)) +
              Line(kIncomeKey, "1") + Line(kExpenseKey, "2") + Line(kProfitKey, "3"));
        Start();
        ASSERT_EQ(income_.GetText(), "1");
        files_.SetFile(backup, c.backupBytes);
        files_.SetUnreadable(backup, c.unreadable);
        RestoreListed(c.chosen);
        EXPECT_EQ((std::vector<std::string>{income_.GetText(), expense_.GetText(),
                                            netProfit_.GetText(), total_.GetText()}),
                  c.shown);
    }
}

TEST_F(FileCommandsTest, AnUnreadableBackupIsRefused) {
    StartWithSites({"甲"});
    const std::filesystem::path bad = BackupFolderPath(kFolder) / BackupFileName(clock_.now);
    files_.SetFile(bad, "x");
    files_.SetUnreadable(bad);
    EXPECT_EQ(ListBackups().at(0).rows, -1);
    RestoreListed(0);
    EXPECT_EQ(Sites(), std::vector<std::string>{"甲"});
    EXPECT_EQ(Kinds(), std::vector<std::string>{"error"});
}

TEST_F(FileCommandsTest, ImportRestoreAndSortAreOneUndoStepEach) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"import",
         [this] {
             files_.SetFile("/in/u.csv", "网站名称\r\nx\r\ny\r\n");
             ImportFrom("/in/u.csv");
         },
         {"b", "a", "c", "x", "y"}},
        {"restore",
         [this] {
             const auto path = BackupFolderPath(kFolder) / BackupFileName({2020, 1, 1, 0, 0, 0});
             files_.SetFile(path, kHeader + Line(kCountKey, "1") + Line("1", "|z" + Bars(18)));
             RestoreListed(0);
         },
         {"z"}},
        {"sort", [this] { App().SortByColumn(2); }, {"a", "b", "c"}},
    };
    StartWithSites({"b", "a", "c"});
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(Sites(), c.after) << c.what;
        for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Cell(r, 0), std::to_string(r + 1)) << c.what;
        ASSERT_TRUE(App().View().CanUndo()) << c.what;
        App().Undo();
        EXPECT_EQ(Sites(), (std::vector<std::string>{"b", "a", "c"})) << c.what;
        EXPECT_EQ(Cell(2, 0), "3") << c.what;
        EXPECT_FALSE(App().View().CanUndo()) << c.what;  // one step, all of it
        App().Redo();
        EXPECT_EQ(Sites(), c.after) << c.what;
        App().Undo();
    }
}

}  // namespace
}  // namespace hetian::testing
