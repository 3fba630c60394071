// The data commands as the window runs them: export, import, backups and a
// restore, sorting, over the in-memory ledger. What the user is told, what
// the grid holds, and what the data file holds (only a save writes it).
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

class DataCommandsTest : public LedgerFixture {
  protected:
    // A ledger of rows whose 网站名称 (column 2) are the given texts.
    void StartWithSites(const std::vector<std::string>& sites) {
        std::string bytes = kHeader + Line(kCountKey, std::to_string(sites.size()));
        for (size_t i = 0; i < sites.size(); ++i)
            bytes += Line(std::to_string(i + 1), "|" + Utf8ToGbk(sites[i]) + Bars(18));
        Store(bytes);
        Start();
    }
    std::vector<std::string> Sites() {
        std::vector<std::string> sites;
        for (int r = 0; r < Rows(); ++r) sites.push_back(GbkToUtf8(Cell(r, 2)));
        return sites;
    }
    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        for (const auto& shown : messages_.Taken()) kinds.push_back(shown.kind);
        return kinds;
    }
    Text LastText() { return messages_.Taken().back().text; }
    // A change and a save (a save of unchanged rows writes nothing).
    void ChangeAndSave(const std::string& site) {
        App().Grid().SetCell(0, 2, Utf8ToGbk(site));
        App().SaveData();
        RunPosted();
    }
};

TEST_F(DataCommandsTest, ImportAppendsNumberedRowsAndChangesNoFile) {
    StartWithSites({"甲"});
    const std::string before = Stored();
    files_.SetFile("/in/a.csv", "\xEF\xBB\xBF网站名称,是否到账\r\n乙,是\r\n丙|丁,否\r\n");
    EXPECT_EQ(App().Data().ImportCsv("/in/a.csv"), 2);
    EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙", "丙｜丁"}));
    EXPECT_EQ(Cell(1, 0), "2");
    EXPECT_EQ(Cell(2, 0), "3");
    EXPECT_EQ(Cell(2, 19), Utf8ToGbk("否"));
    EXPECT_EQ(Kinds(), std::vector<std::string>{"inform"});
    EXPECT_EQ(Stored(), before);  // stored by the next save, as any change
}

TEST_F(DataCommandsTest, ARefusedImportSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::string bytes;  // "<missing>": no such file
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "<missing>", texts::kImportUnreadable},
        {"no header", "a,b\r\n1,2\r\n", texts::kImportNoHeader},
        {"open quote", "网站名称\r\n\"x", texts::kImportBadQuotes},
        {"not text", "网站名称\r\n\xFF", texts::kImportBadEncoding},
    };
    StartWithSites({"甲", "乙"});
    for (const Case& c : cases) {
        if (std::string(c.bytes) != "<missing>")
            files_.SetFile("/in/b.csv", c.bytes);
        else
            files_.RemoveFile("/in/b.csv");
        const size_t shownBefore = messages_.Taken().size();
        EXPECT_EQ(App().Data().ImportCsv("/in/b.csv"), -1) << c.what;
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
        ASSERT_EQ(messages_.Taken().size(), shownBefore + 1) << c.what;
        EXPECT_EQ(messages_.Taken().back().kind, "error") << c.what;
        EXPECT_NE(LastText().find(c.reason), Text::npos) << c.what;
        EXPECT_NE(LastText().find("/in/b.csv"), Text::npos) << c.what;
    }
}

TEST_F(DataCommandsTest, ExportWritesTheGridAndAFailureNamesTheFile) {
    StartWithSites({"甲", "乙"});
    ASSERT_TRUE(App().Data().ExportCsv("/out/x.csv"));
    std::string bytes;
    ASSERT_TRUE(files_.GetFile("/out/x.csv", bytes));
    EXPECT_EQ(bytes, LedgerToCsv(App().Grid()));
    files_.SetFolderReadOnly("/out");
    EXPECT_FALSE(App().Data().ExportCsv("/out/y.csv"));
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"inform", "error"}));
    EXPECT_NE(LastText().find(texts::kExportFailedText), Text::npos);
    EXPECT_NE(LastText().find("/out/y.csv"), Text::npos);
    EXPECT_FALSE(files_.Exists("/out/y.csv"));
}

TEST_F(DataCommandsTest, ABackupFailureIsToldOnceAndOnlyAfterASaveThatWorked) {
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

TEST_F(DataCommandsTest, ABackupFailureThatALaterBackupMadeGoodIsNotTold) {
    StartWithSites({"甲"});
    // A write of the data file outside a save (the totals, the skin key)
    // whose backup fails while the disk is full...
    files_.SetFolderReadOnly(BackupFolderPath(kFolder));
    ASSERT_TRUE(App().File().WriteItem("a", "b", "c"));
    // ...then space again: the save's own backup is written, so the file it
    // replaces is kept and there is nothing to tell.
    files_.SetFolderReadOnly(BackupFolderPath(kFolder), false);
    clock_.Advance(120);
    ChangeAndSave("乙");
    EXPECT_EQ(Kinds(), std::vector<std::string>{"inform"});
}

TEST_F(DataCommandsTest, AFailedSaveIsToldAloneEvenWhenItsBackupFailedToo) {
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

TEST_F(DataCommandsTest, RestoreKeepsTheCurrentFileFirstAndTakesTheBackupsRows) {
    StartWithSites({"甲", "乙"});
    ChangeAndSave("甲1");  // the first backup: the file as stored
    const std::vector<BackupFile> first = App().Backups().List();
    ASSERT_EQ(first.size(), 1u);
    App().AddRow();
    clock_.Advance(5);  // within the minute: no second backup
    ChangeAndSave("改");
    const std::string saved = Stored();

    const std::vector<BackupListRow> list = App().Data().ListBackups();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].rows, 2);
    clock_.Advance(1);
    ASSERT_TRUE(App().Data().RestoreBackup(list[0].path));
    EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(Cell(1, 0), "2");
    // The file being given up was kept, even within the minute; the data
    // file itself is untouched until the next save.
    const std::vector<BackupListRow> after = App().Data().ListBackups();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].rows, 3);
    EXPECT_EQ(Stored(), saved);
    App().SaveData();
    RunPosted();
    EXPECT_NE(Stored(), saved);
    EXPECT_EQ(App().Data().ListBackups()[0].rows, 3);
}

TEST_F(DataCommandsTest, AnUnreadableBackupIsRefused) {
    StartWithSites({"甲"});
    const std::filesystem::path bad = BackupFolderPath(kFolder) / BackupFileName(clock_.now);
    files_.SetFile(bad, "x");
    files_.SetUnreadable(bad);
    EXPECT_EQ(App().Data().ListBackups().at(0).rows, -1);
    EXPECT_FALSE(App().Data().RestoreBackup(bad));
    EXPECT_EQ(Sites(), std::vector<std::string>{"甲"});
    EXPECT_EQ(Kinds(), std::vector<std::string>{"error"});
}

// The copy of the current file a restore makes first cannot be made: the
// restore is refused, saying so with the folder and the reason; the grid,
// and so what the next save (the autosave's) writes, stays as it was.
TEST_F(DataCommandsTest, ARestoreWhoseSafetyCopyFailsIsRefusedSayingWhereAndWhy) {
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
        const size_t shown = messages_.Taken().size();
        c.fault(true);
        EXPECT_FALSE(App().Data().RestoreBackup(backup)) << c.what;
        c.fault(false);
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
        EXPECT_FALSE(App().Rows().CanUndo()) << c.what;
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
TEST_F(DataCommandsTest, ARestoreThatGivesNoRowsAsksFirst) {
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
        const size_t backups = App().Backups().List().size();
        const size_t shown = messages_.Taken().size();
        messages_.answer = false;
        EXPECT_FALSE(App().Data().RestoreBackup(backup)) << c.what;
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
        ASSERT_EQ(messages_.Taken().size(), shown + 1) << c.what;
        EXPECT_EQ(messages_.Taken().back().kind, "ask") << c.what;
        EXPECT_EQ(LastText(), Text(texts::kRestoreNoRowsText) + PathToGbk(backup) +
                                  texts::kRestoreNoRowsQuestion)
            << c.what;
        EXPECT_EQ(App().Backups().List().size(), backups) << c.what << ": asked before the copy";

        clock_.Advance(1);
        messages_.answer = true;
        EXPECT_TRUE(App().Data().RestoreBackup(backup)) << c.what;
        EXPECT_EQ(Rows(), 0) << c.what;
        ASSERT_EQ(App().Backups().List().size(), backups + 1) << c.what;
        EXPECT_EQ(App().Data().ListBackups()[0].rows, 2) << c.what << ": the file given up";
        App().Rows().Undo();
        EXPECT_EQ(Sites(), (std::vector<std::string>{"甲", "乙"})) << c.what;
    }
}

// An import into an empty grid makes its rows the whole ledger, in place of
// what the data file holds (here rows deleted but not saved yet): the file
// is kept first, or the import is refused. Into rows, nothing is dropped.
TEST_F(DataCommandsTest, AnImportIntoAnEmptyLedgerKeepsTheFileItReplacesOrIsRefused) {
    StartWithSites({"甲", "乙"});
    files_.SetFile("/in/a.csv", "网站名称\r\n丙\r\n");
    const size_t backups = App().Backups().List().size();
    files_.SetFolderReadOnly(BackupFolderPath(kFolder));
    EXPECT_EQ(App().Data().ImportCsv("/in/a.csv"), 1) << "rows kept: no copy needed";
    App().Rows().Undo();
    App().Rows().ApplyStep([this](GridStep& step) { step.RemoveRows(0, Rows()); });
    ASSERT_EQ(Rows(), 0);

    EXPECT_EQ(App().Data().ImportCsv("/in/a.csv"), -1);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(messages_.Taken().back().kind, "error");
    EXPECT_EQ(LastText(), Text(texts::kImportNotKeptText) + texts::kBackupFolderLabel +
                              PathToGbk(BackupFolderPath(kFolder)) + texts::kReasonLabel +
                              MemoryFileSystem::kNotWritableReason);

    files_.SetFolderReadOnly(BackupFolderPath(kFolder), false);
    EXPECT_EQ(App().Data().ImportCsv("/in/a.csv"), 1);
    EXPECT_EQ(Sites(), std::vector<std::string>{"丙"});
    ASSERT_EQ(App().Backups().List().size(), backups + 1);
    EXPECT_EQ(App().Data().ListBackups()[0].rows, 2) << "the file the import replaces";
}

TEST_F(DataCommandsTest, SortReordersAndRenumbersAndASecondClickReverses) {
    StartWithSites({"c", "a", "b", "a2"});
    // 投资金额 (column 6): numbers by value, ties stable.
    const char* amounts[] = {"100", "20", "100", "3"};
    for (int r = 0; r < 4; ++r) App().Grid().SetCell(r, 6, amounts[r]);
    EXPECT_EQ(App().Data().SortByColumn(6).descending, false);
    EXPECT_EQ(Sites(), (std::vector<std::string>{"a2", "a", "c", "b"}));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(r, 0), std::to_string(r + 1));
    EXPECT_EQ(App().Data().SortByColumn(6).descending, true);
    EXPECT_EQ(Sites(), (std::vector<std::string>{"c", "b", "a", "a2"}));  // ties keep order
    EXPECT_EQ(App().Data().SortByColumn(2).descending, false);  // another column: ascending
    EXPECT_EQ(Sites(), (std::vector<std::string>{"a", "a2", "b", "c"}));
}

TEST_F(DataCommandsTest, ImportRestoreAndSortAreOneUndoStepEach) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"import",
         [this] {
             files_.SetFile("/in/u.csv", "网站名称\r\nx\r\ny\r\n");
             App().Data().ImportCsv("/in/u.csv");
         },
         {"b", "a", "c", "x", "y"}},
        {"restore",
         [this] {
             const auto path = BackupFolderPath(kFolder) / BackupFileName({2020, 1, 1, 0, 0, 0});
             files_.SetFile(path, kHeader + Line(kCountKey, "1") + Line("1", "|z" + Bars(18)));
             App().Data().RestoreBackup(path);
         },
         {"z"}},
        {"sort", [this] { App().Data().SortByColumn(2); }, {"a", "b", "c"}},
    };
    StartWithSites({"b", "a", "c"});
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(Sites(), c.after) << c.what;
        for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Cell(r, 0), std::to_string(r + 1)) << c.what;
        ASSERT_TRUE(App().Rows().CanUndo()) << c.what;
        App().Rows().Undo();
        EXPECT_EQ(Sites(), (std::vector<std::string>{"b", "a", "c"})) << c.what;
        EXPECT_EQ(Cell(2, 0), "3") << c.what;
        EXPECT_FALSE(App().Rows().CanUndo()) << c.what;  // one step, all of it
        App().Rows().Redo();
        EXPECT_EQ(Sites(), c.after) << c.what;
        App().Rows().Undo();
    }
}

}  // namespace
}  // namespace hetian::testing
