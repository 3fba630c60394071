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

class DataActionsTest : public LedgerFixture {
  protected:
    void SetUp() override {
        Store(kHeader + Line(kCountKey, "3") + Line("1", "|Alpha" + Bars(18)) +
              Line("2", "|beta" + Bars(18)) + Line("3", "|alphabet" + Bars(18)));
        Start();
    }
};

TEST_F(DataActionsTest, ExportProposesTheDaysNameAndACancelWritesNothing) {
    App().Export();
    EXPECT_EQ(dialogs_.asked, std::vector<std::string>{"export 禾田账本-20261230.csv"});
    EXPECT_TRUE(messages_.Taken().empty());
    dialogs_.answerPath = "/out/l.csv";
    App().Export();
    EXPECT_TRUE(files_.Exists("/out/l.csv"));
}

TEST_F(DataActionsTest, ImportCancelledChangesNothing) {
    App().Import();
    EXPECT_EQ(Rows(), 3);
    EXPECT_FALSE(App().View().CanUndo());
    files_.SetFile("/in/a.csv", "网站名称\r\nx\r\n");
    dialogs_.answerPath = "/in/a.csv";
    App().Import();
    EXPECT_EQ(Rows(), 4);
}

TEST_F(DataActionsTest, RestoreListsTimeRowsAndSizeAndTakesTheChosenOne) {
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

TEST_F(DataActionsTest, FindMovesTheCurrentCellAndSaysWhenNothingMatches) {
    App().FindNext(true);  // no text yet: the box opens
    EXPECT_EQ(dialogs_.asked, std::vector<std::string>{"find box "});
    App().SetFindText("ALPHA");
    ASSERT_TRUE(App().FindNext(true));
    const CellPosition first = App().View().CurrentCell();
    ASSERT_TRUE(App().FindNext(true));
    const CellPosition second = App().View().CurrentCell();
    EXPECT_EQ(first.column, 2);
    EXPECT_NE(first.row, second.row);
    EXPECT_EQ(grid_.selected, (std::vector<std::pair<int, int>>{{second.row, second.row}}));
    ASSERT_TRUE(App().FindNext(false));
    EXPECT_EQ(App().View().CurrentCell(), first);
    App().SetFindText("gamma");
    EXPECT_FALSE(App().FindNext(true));
    EXPECT_EQ(dialogs_.asked.back(), "not found gamma");
    EXPECT_EQ(App().View().CurrentCell(), first);
}

}  // namespace
}  // namespace hetian::testing
