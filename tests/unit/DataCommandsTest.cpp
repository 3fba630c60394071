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
