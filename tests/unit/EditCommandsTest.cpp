// The 编辑 menu's items through the program's flow: delete, insert, copy,
// paste, undo and redo as the menu and the keys run them, with the data file
// checked after a save; the add-row button's row as an undo step; an edit
// undone after a recalculation; the find and the sort by a column.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "ledger/Clipboard.h"
#include "LedgerFixture.h"
#include "store/backups/Backups.h"

namespace hetian::testing {
namespace {

class EditCommandsTest : public LedgerFixture {
  protected:
    // A started ledger of `rows` rows: column 0 the number, column 1 "a<n>",
    // column 2 "b<n>".
    void StartWith(int rows) {
        std::string file = kHeader + Line(kCountKey, std::to_string(rows));
        for (int r = 1; r <= rows; ++r)
            file += Line(std::to_string(r),
                         "a" + std::to_string(r) + "|b" + std::to_string(r) + "|" + Bars(17));
        Store(file);
        Start();
        grid_.rowCount = [this] { return Rows(); };
    }
    // Column 1 of every row, joined by blanks: what the rows are.
    std::string Column1() {
        std::string out;
        for (int r = 0; r < Rows(); ++r) out += (r ? " " : "") + Cell(r, 1);
        return out;
    }
    bool NumbersAreOneToN() {
        for (int r = 0; r < Rows(); ++r)
            if (Cell(r, 0) != std::to_string(r + 1))
                return false;
        return true;
    }
    // The stored row lines after a save: key=value of every row.
    std::vector<std::string> SavedRows() {
        App().SaveData();
        RunPosted();
        std::vector<std::string> lines;
        const std::string bytes = Stored();
        size_t at = 0;
        while (at < bytes.size()) {
            size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos)
                end = bytes.size();
            const std::string line = bytes.substr(at, end - at);
            if (!line.empty() && line[0] >= '0' && line[0] <= '9')
                lines.push_back(line);
            at = end + 2;
        }
        return lines;
    }
};

TEST_F(EditCommandsTest, DeleteOfSelectedRangesRenumbersAndUndoRedoRetraceIt) {
    StartWith(6);
    grid_.selected = {{1, 2}, {4, 4}};
    App().DeleteSelectedRows();
    EXPECT_EQ(Column1(), "a1 a4 a6");
    EXPECT_TRUE(NumbersAreOneToN());
    // The current cell is on the first row after the removed one.
    EXPECT_EQ(App().View().CurrentCell().row, 1);
    App().Undo();
    EXPECT_EQ(Column1(), "a1 a2 a3 a4 a5 a6");
    EXPECT_TRUE(NumbersAreOneToN());
    App().Redo();
    EXPECT_EQ(Column1(), "a1 a4 a6");
    EXPECT_EQ(grid_.shownRowCount, 3);
    // The save writes the three rows under 1..3 and the count 3, and the
    // keys 4..6 of the old file go (their rows are gone, not lines to keep);
    // it keeps the history: undo still works after it.
    const std::vector<std::string> saved = SavedRows();
    EXPECT_EQ(saved, (std::vector<std::string>{"1=a1|b1|" + Bars(17), "2=a4|b4|" + Bars(17),
                                               "3=a6|b6|" + Bars(17)}));
    EXPECT_NE(Stored().find(Line(kCountKey, "3")), std::string::npos);
    App().Undo();
    EXPECT_EQ(Rows(), 6);
}

TEST_F(EditCommandsTest, RowsDeletedFromTenSaveAsAFileWrittenWithTheRowsLeft) {
    // After a save the data section holds the count and the rows, nothing
    // beyond them: byte for byte what a save of the rows left into a new
    // file writes (the totals after the rows, as a recalculation adds them).
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> deleted;
        std::string oldKeys;  // lines beyond the rows an older save left
    };
    const Case cases[] = {
        {"two in the middle", {{3, 4}}, ""},
        {"the last two", {{8, 9}}, ""},
        {"the first and the last", {{0, 0}, {9, 9}}, ""},
        {"none, after an older save emptied two keys", {}, Line("11", "") + Line("12", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        files_.RemoveFile(DataPath());
        StartWith(10);
        if (!c.oldKeys.empty()) {
            app_.reset();
            Store(Stored() + c.oldKeys);
            StartWith(10);
        }
        App().Recalculate();
        RunPosted();
        grid_.selected = c.deleted;
        if (!c.deleted.empty())
            App().DeleteSelectedRows();
        App().SaveData();
        RunPosted();
        const std::string saved = Stored();
        CellTable left;
        for (int r = 0; r < Rows(); ++r) {
            const RecordGrid::Row row = App().View().Row(r);
            left.emplace_back(row.begin() + 1, row.end());  // 序号 is numbered anew
        }

        // The same rows into a new ledger (pasted from 日期 on, each row
        // numbered as it is appended), saved.
        app_.reset();
        files_.RemoveFile(DataPath());
        Start();
        clipboard_.held = TableToTsv(left);
        App().Paste();
        ASSERT_EQ(Rows(), static_cast<int>(left.size()));
        for (int r = 0; r < Rows(); ++r)
            ASSERT_EQ(App().View().Row(r)[1], left[static_cast<size_t>(r)][0]) << "row " << r;
        App().SaveData();
        App().Recalculate();
        RunPosted();
        EXPECT_EQ(saved, Stored());
        EXPECT_EQ(saved.find("\r\n" + std::to_string(left.size() + 1) + "="), std::string::npos);
    }
}

TEST_F(EditCommandsTest, DeletedRowsStayDeletedOverRestarts) {
    // Rows beyond the stored count are kept and loaded again at a later
    // start: rows the user deleted must never come back that way.
    StartWith(5);
    grid_.selected = {{3, 4}};
    App().DeleteSelectedRows();
    App().SaveData();
    RunPosted();
    for (int start = 0; start < 3; ++start) {
        app_.reset();
        Start();
        EXPECT_EQ(Column1(), "a1 a2 a3") << "start " << start;
        App().SaveData();
        RunPosted();
    }
    EXPECT_EQ(Stored().find("a4"), std::string::npos);
}

TEST_F(EditCommandsTest,
       DeleteWithoutSelectionTakesTheCurrentRowAndDeletingAllLeavesNoCurrentCell) {
    StartWith(3);
    App().GoToCell({2, 1});
    grid_.selected.clear();
    App().DeleteSelectedRows();
    EXPECT_EQ(Column1(), "a1 a2");
    grid_.selected = {{0, 1}};
    App().DeleteSelectedRows();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(App().View().CurrentCell().row, -1);
    App().DeleteSelectedRows();  // nothing left: no step
    App().Undo();
    EXPECT_EQ(Column1(), "a1 a2");
}

TEST_F(EditCommandsTest, InsertAboveAndBelowTheSelection) {
    StartWith(3);
    grid_.selected = {{1, 1}};
    App().InsertRowAbove();
    EXPECT_EQ(Column1(), "a1  a2 a3");
    EXPECT_TRUE(NumbersAreOneToN());
    EXPECT_EQ(App().View().CurrentCell().row, 1);
    grid_.selected = {{2, 3}};
    App().InsertRowBelow();
    EXPECT_EQ(Column1(), "a1  a2 a3 ");
    EXPECT_TRUE(NumbersAreOneToN());
    App().Undo();
    App().Undo();
    EXPECT_EQ(Column1(), "a1 a2 a3");
}

TEST_F(EditCommandsTest, CopyGivesSelectedRowsOrTheCurrentCellAsTabSeparatedText) {
    StartWith(3);
    Type(1, 3, "x\ty");
    grid_.selected = {{0, 1}};
    App().Copy();
    const std::string tail(16, '\t');
    EXPECT_EQ(clipboard_.held, "1\ta1\tb1\t" + tail + "\r\n2\ta2\tb2\t\"x\ty\"" + tail + "\r\n");
    App().GoToCell({2, 2});
    App().Copy();
    EXPECT_EQ(clipboard_.held, "b3\r\n");
}

TEST_F(EditCommandsTest, PasteFillsFromTheCurrentCellAppendsRowsAndIsOneUndoStep) {
    StartWith(3);
    App().GoToCell({1, 18});
    // Three rows of three cells from the current cell on: the third cell of
    // each row falls beyond column 19 and is dropped; row 4 is appended.
    clipboard_.held = "p|q\tr\ts\r\n\"two\r\nlines\"\tt\r\nu\tv\r\n";
    App().Paste();
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(1, 18), "p\xA3\xFCq");  // p｜q
    EXPECT_EQ(Cell(1, 19), "r");
    EXPECT_EQ(Cell(2, 18), "two lines");
    EXPECT_EQ(Cell(3, 0), "4");
    EXPECT_EQ(Cell(3, 18), "u");
    EXPECT_EQ(Cell(3, 19), "v");
    EXPECT_EQ(grid_.shownRowCount, 4);
    App().Undo();
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(1, 18), "");
    EXPECT_EQ(Cell(2, 18), "");
    EXPECT_FALSE(App().View().CanUndo());
}

TEST_F(EditCommandsTest, PasteOfACharacterGbkCannotHoldIsRefusedAndSaysWhich) {
    StartWith(2);
    App().GoToCell({0, 1});
    clipboard_.held = "x?y";
    clipboard_.unstorable = 0x1F600;
    App().Paste();
    EXPECT_EQ(Cell(0, 1), "a1");
    ASSERT_EQ(messages_.Taken().size(), 1u);
    EXPECT_NE(messages_.Taken()[0].text.find("U+1F600"), Text::npos);
    EXPECT_FALSE(App().View().CanUndo());
}

TEST_F(EditCommandsTest, AddedRowIsShownAndUndoneAndAnEditUndoneAfterARecalculationRestoresOnlyIt) {
    StartWith(2);
    App().AddRow();
    RunPosted();
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(App().View().CurrentCell().row, 2);
    EXPECT_EQ(grid_.shownRow, 2);
    App().Undo();
    EXPECT_EQ(Rows(), 2);

    Type(0, 6, "100");  // 投资金额 of row 1
    Type(0, 6, "200");
    App().Recalculate();
    RunPosted();
    const Text derived = Cell(0, 12);
    App().Undo();
    EXPECT_EQ(Cell(0, 6), "100");
    EXPECT_EQ(Cell(0, 12), derived);  // what the recalculation wrote stays
}

// The add-row worker's notice waits in the UI queue while a row command
// moves the rows: the index it names is another row's by then, so it makes
// no undo step (one would take the wrong row out).
TEST_F(EditCommandsTest, AnAppendNoticedAfterARowCommandMakesNoUndoStepForAnotherRow) {
    StartWith(2);
    App().AddRow();  // row 2 appended; its notice not yet handled
    grid_.selected = {{0, 0}};
    App().InsertRowAbove();
    RunPosted();
    EXPECT_EQ(Column1(), " a1 a2 ");
    App().Undo();  // the insert
    EXPECT_EQ(Column1(), "a1 a2 ");
    EXPECT_FALSE(App().View().CanUndo());
}

TEST_F(EditCommandsTest, FindMovesTheCurrentCellAndSaysWhenNothingMatches) {
    Store(kHeader + Line(kCountKey, "3") + Line("1", "|Alpha" + Bars(18)) +
          Line("2", "|beta" + Bars(18)) + Line("3", "|alphabet" + Bars(18)));
    Start();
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

TEST_F(EditCommandsTest, SortReordersAndRenumbersAndASecondClickReverses) {
    StartWithSites({"c", "a", "b", "a2"});
    // 投资金额 (column 6): numbers by value, ties stable.
    const char* amounts[] = {"100", "20", "100", "3"};
    for (int r = 0; r < 4; ++r) Type(r, 6, amounts[r]);
    App().SortByColumn(6);
    EXPECT_EQ(App().View().Sort().column, 6);
    EXPECT_EQ(App().View().Sort().descending, false);
    EXPECT_EQ(Sites(), (std::vector<std::string>{"a2", "a", "c", "b"}));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(r, 0), std::to_string(r + 1));
    App().SortByColumn(6);
    EXPECT_EQ(App().View().Sort().descending, true);
    EXPECT_EQ(Sites(), (std::vector<std::string>{"c", "b", "a", "a2"}));  // ties keep order
    App().SortByColumn(2);
    EXPECT_EQ(App().View().Sort().descending, false);  // another column: ascending
    EXPECT_EQ(Sites(), (std::vector<std::string>{"a", "a2", "b", "c"}));
}

// The header's arrow shows the sort only while the rows are in its order as
// far as the program knows: an undo may take a sort back, and an import or a
// restore puts rows in another order, so each of them forgets it; the other
// row commands, and an item that ends up changing nothing, leave it. (A redo
// forgets it too, but after an undo there is no arrow left to forget.)
TEST_F(EditCommandsTest, TheSortOrderGoesWithAnUndoAnImportAndARestore) {
    const std::filesystem::path backup =
        BackupFolderPath(kFolder) / BackupFileName({2020, 1, 1, 0, 0, 0});
    struct Case {
        const char* what;
        std::function<void()> run;
        int column;  // the order shown after it; -1: none
    };
    const Case cases[] = {
        {"undo", [this] { App().Undo(); }, -1},
        {"import",
         [this] {
             files_.SetFile("/in/s.csv", "网站名称\r\nd\r\n");
             dialogs_.answerPath = "/in/s.csv";
             App().Import();
         },
         -1},
        {"restore",
         [&] {
             files_.SetFile(backup, kHeader + Line(kCountKey, "1") + Line("1", "|z" + Bars(18)));
             dialogs_.chosen = 0;
             App().RestoreBackup();
         },
         -1},
        {"cancelled import", [this] { App().Import(); }, 2},
        {"refused import",
         [this] {
             dialogs_.answerPath = "/in/missing.csv";
             App().Import();
         },
         2},
        {"cancelled restore",
         [&] {
             files_.SetFile(backup, kHeader + Line(kCountKey, "1") + Line("1", "|z" + Bars(18)));
             App().RestoreBackup();
         },
         2},
        {"redo with nothing to redo", [this] { App().Redo(); }, 2},
        {"inserted row", [this] { App().InsertRowAbove(); }, 2},
        {"deleted row", [this] { App().DeleteSelectedRows(); }, 2},
        {"added row",
         [this] {
             App().AddRow();
             RunPosted();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        files_ = MemoryFileSystem();
        dialogs_ = FakeDataDialogs();
        StartWithSites({"b", "a", "c"});
        App().SortByColumn(2);
        ASSERT_EQ(App().View().Sort().column, 2);
        c.run();
        EXPECT_EQ(App().View().Sort().column, c.column);
    }
}

TEST(TabSeparatedText, ReadsWhatItWritesAndWhatSpreadsheetsWrite) {
    const CellTable table{{"a", "b\tc", "\"q\"", ""}, {"line\r\nbreak", "", "x"}};
    EXPECT_EQ(TsvToTable(TableToTsv(table)), table);
    struct Case {
        const char* text;
        CellTable rows;
    };
    const Case cases[] = {
        {"", {}},
        {"a\tb", {{"a", "b"}}},
        {"a\tb\r\n", {{"a", "b"}}},
        {"a\nb\n", {{"a"}, {"b"}}},
        {"a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
        {"\t\r\n", {{"", ""}}},
        {"say \"hi\"\tx", {{"say \"hi\"", "x"}}},            // a quote inside a cell is a character
        {"\"a\"\"b\"\tc", {{"a\"b", "c"}}},                  // a quoted cell
        {"\"open\tx", {{"\"open", "x"}}},                    // an unclosed quote is a character
        {"\xCD\xF8\t\x96\x7C", {{"\xCD\xF8", "\x96\x7C"}}},  // GBK second bytes
    };
    for (const Case& c : cases) EXPECT_EQ(TsvToTable(c.text), c.rows) << c.text;
}

}  // namespace
}  // namespace hetian::testing
