// The data items of the grid's menu as the user meets them: what the dialogs
// are asked and what happens with the answer (a cancel changes nothing), and
// the find moving the current cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GbkText.h"
#include "store/backups/Backups.h"
#include "unit/LedgerFixture.h"

namespace hetian::testing {
namespace {

// Drives the data menu through a fake dialog port and an in-memory ledger of three rows. The fake
// logs each call in order and answers with what the test has set beforehand; left alone, it
// answers as a user who cancels. A test sets an answer, calls the menu item, and then checks the
// log, the grid, the current cell or the files. Answers stay in force until they are changed, so
// the cancelled call has to come first.
class FakeDataDialogs : public DataDialogPort {
  public:
    bool AskExportPath(const Text& defaultName, std::filesystem::path& path) override {
        asked.push_back("export " + GbkToUtf8(defaultName));
        path = answerPath;
        // An empty path stands for a cancel. The caller's path is assigned in either case, so only
        // the returned value tells whether there is an answer.
        return !answerPath.empty();
    }
    bool AskImportPath(std::filesystem::path& path) override {
        asked.push_back("import");
        path = answerPath;
        return !answerPath.empty();
    }
    int ChooseBackup(const std::vector<BackupChoice>& backups) override {
        // The list is copied, so that a test can examine it after the menu call has returned.
        listed = backups;
        asked.push_back("backups");
        return chosen;
    }
    void ShowFindBox(const Text& text) override { asked.push_back("find box " + text); }
    void TellNotFound(const Text& text) override { asked.push_back("not found " + text); }
    void ResetLayout() override { asked.push_back("reset"); }

    std::vector<std::string> asked;
    std::filesystem::path answerPath;
    // An index into the list just shown, with -1 for a cancel.
    int chosen = -1;
    std::vector<BackupChoice> listed;
};

class DataActionsTest : public LedgerFixture {
  protected:
    void SetUp() override {
        Services services{messages_, shell_, workers_, ui_, files_, kFolder, nullptr, &log_};
        // The folders, clock and dialogs are filled in before the app is built from these
        // services, so that it has the fakes from the beginning.
        services.folders = &folders_;
        services.clock = &clock_;
        services.dialogs = &dialogs_;
        app_ = std::make_unique<LedgerApp>(
            MainControls{window_, grid_, editor_,
                         SummaryBoxes{income_, expense_, netProfit_, total_}, editMode_,
                         browseMode_, instructions_, panel_},
            services);
        // The ledger is stored before Start, which is what puts its rows into the grid. The names
        // are chosen for the find test: "alpha" occurs in the first and third rows but not in the
        // second.
        Store(kHeader + Line(kCountKey, "3") + Line("1", "|Alpha" + Bars(18)) +
              Line("2", "|beta" + Bars(18)) + Line("3", "|alphabet" + Bars(18)));
        Start();
    }
    FakeDataDialogs dialogs_;
};

TEST_F(DataActionsTest, ExportProposesTheDaysNameAndACancelWritesNothing) {
    App().DataMenu().Export();
    // The date in the proposed name comes from the fixture's clock, not from the real day.
    // Comparing the whole log also shows that the path was asked for exactly once.
    EXPECT_EQ(dialogs_.asked, std::vector<std::string>{"export 禾田账本-20261230.csv"});
    EXPECT_TRUE(messages_.Taken().empty());
    dialogs_.answerPath = "/out/l.csv";
    App().DataMenu().Export();
    EXPECT_TRUE(files_.Exists("/out/l.csv"));
}

TEST_F(DataActionsTest, ImportCancelledChangesNothing) {
    App().DataMenu().Import();
    EXPECT_EQ(Rows(), 3);
    // A cancelled import must not leave an empty undo step behind either.
    EXPECT_FALSE(App().Rows().CanUndo());
    files_.SetFile("/in/a.csv", "网站名称\r\nx\r\n");
    dialogs_.answerPath = "/in/a.csv";
    App().DataMenu().Import();
    EXPECT_EQ(Rows(), 4);
}

TEST_F(DataActionsTest, RestoreListsTimeRowsAndSizeAndTakesTheChosenOne) {
    const std::string older = kHeader + Line(kCountKey, "1") + Line("1", "|old" + Bars(18));
    files_.SetFile(BackupFolderPath(kFolder) / BackupFileName({2026, 12, 29, 8, 0, 0}), older);
    // The newer backup is no ledger at all; it is still listed, with 0 rows.
    files_.SetFile(BackupFolderPath(kFolder) / BackupFileName({2026, 12, 30, 8, 30, 5}), "x");
    App().DataMenu().Restore();  // cancelled
    ASSERT_EQ(dialogs_.listed.size(), 2u);
    // The newest backup comes first, although the older one was put into the folder before it.
    EXPECT_EQ(dialogs_.listed[0].time, "2026-12-30 08:30:05");
    EXPECT_EQ(dialogs_.listed[0].rows, 0);
    EXPECT_EQ(dialogs_.listed[1].rows, 1);
    EXPECT_EQ(dialogs_.listed[1].bytes, older.size());
    EXPECT_EQ(Rows(), 3);
    // Index 1 is the older backup, so its single row replaces the three in the grid.
    dialogs_.chosen = 1;
    App().DataMenu().Restore();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 2), "old");
}

TEST_F(DataActionsTest, RestoreListsTheBackupsKeptApartLastAndSaysWhy) {
    const std::filesystem::path folder = BackupFolderPath(kFolder);
    const std::string one = kHeader + Line(kCountKey, "1") + Line("1", "|kept" + Bars(18));
    // The fixture's clock stands in 2026, so this name lies in the future and is listed after the
    // ordinary backup, with a note, although its date is the latest.
    files_.SetFile(folder / BackupFileName({2099, 1, 1, 0, 0, 0}), one);
    files_.SetFile(folder / BackupFileName({2026, 12, 30, 8, 0, 0}), one);
    files_.SetFile(folder / std::filesystem::u8path("数据-旧电脑.ini"), one);
    App().DataMenu().Restore();
    ASSERT_EQ(dialogs_.listed.size(), 3u);
    EXPECT_EQ(dialogs_.listed[0].time, "2026-12-30 08:00:00");
    EXPECT_EQ(dialogs_.listed[0].note, "");
    EXPECT_EQ(dialogs_.listed[1].time, "2099-01-01 00:00:00");
    EXPECT_EQ(GbkToUtf8(dialogs_.listed[1].note), "时间在将来");
    // With no time to be read from the name, the file name itself is shown in its place.
    EXPECT_EQ(GbkToUtf8(dialogs_.listed[2].time), "数据-旧电脑.ini");
    EXPECT_EQ(GbkToUtf8(dialogs_.listed[2].note), "名称无法识别");
    EXPECT_EQ(dialogs_.listed[2].rows, 1);
    // Either can be restored like any other.
    dialogs_.chosen = 2;
    App().DataMenu().Restore();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 2), "kept");
}

TEST_F(DataActionsTest, FindMovesTheCurrentCellAndSaysWhenNothingMatches) {
    App().DataMenu().FindNext(true);  // no text yet: the box opens
    EXPECT_EQ(dialogs_.asked, std::vector<std::string>{"find box "});
    // The case differs from that of both matching cells, so finding them shows that case is
    // ignored.
    App().DataMenu().SetFindText("ALPHA");
    ASSERT_TRUE(App().DataMenu().FindNext(true));
    const CellPosition first = App().Cursor().Current();
    ASSERT_TRUE(App().DataMenu().FindNext(true));
    const CellPosition second = App().Cursor().Current();
    EXPECT_EQ(first.column, 2);
    // Which match comes first is left open; the second search only has to go on to another row.
    EXPECT_NE(first.row, second.row);
    // The selection is a range of rows whose two ends are the same, so only the row of the match
    // is selected.
    EXPECT_EQ(grid_.selected, (std::vector<std::pair<int, int>>{{second.row, second.row}}));
    ASSERT_TRUE(App().DataMenu().FindNext(false));
    // Searching backwards from the second match returns to the first, which undoes one step
    // forwards.
    EXPECT_EQ(App().Cursor().Current(), first);
    App().DataMenu().SetFindText("gamma");
    EXPECT_FALSE(App().DataMenu().FindNext(true));
    EXPECT_EQ(dialogs_.asked.back(), "not found gamma");
    // A search without a result reports the text and leaves the current cell where it was.
    EXPECT_EQ(App().Cursor().Current(), first);
}

}  // namespace
}  // namespace hetian::testing
