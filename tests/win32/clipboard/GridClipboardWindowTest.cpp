// The grid's keys and the editor's paste with the real clipboard. The
// clipboard is one for the whole display, so these tests run alone.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

TEST_F(GridWindowTest, TheKeysDeleteInsertUndoRedoCopyPasteAndSelectAll) {
    FillRows(6);
    FocusGrid();
    App().GoToCell({2, 1});
    Key(VK_DOWN, 0, false, true);  // rows 2 and 3
    Key(VK_DELETE);
    EXPECT_EQ(RowCount(), 4);
    EXPECT_EQ(Cell(2, 1), L"r4c1");
    Key('Z', 0, true);
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(Cell(3, 1), L"r3c1");
    Key('Y', 0, true);
    EXPECT_EQ(RowCount(), 4);
    Key('Z', 0, true);
    Key('Z', 0, true, true);  // Ctrl+Shift+Z redoes too
    EXPECT_EQ(RowCount(), 4);
    Key(VK_INSERT, 0, true);  // above the current row
    EXPECT_EQ(RowCount(), 5);
    EXPECT_EQ(Cell(2, 1), L"");
    EXPECT_EQ(Cell(4, 0), L"5");
    Key(VK_OEM_PLUS, 0, true, true);  // Ctrl+Shift+=
    EXPECT_EQ(RowCount(), 6);
    // Copy of the current cell, paste of a 2 x 2 block at another.
    App().GoToCell({0, 1});
    Key('C', 0, true);
    EXPECT_EQ(TakeClipboard(), L"r0c1\r\n");
    PutClipboard(L"a\tb\r\nc\td\r\n");
    App().GoToCell({5, 18});
    Key('V', 0, true);
    EXPECT_EQ(RowCount(), 7);
    EXPECT_EQ(Cell(5, 18), L"a");
    EXPECT_EQ(Cell(6, 19), L"d");
    Key('Z', 0, true);  // the paste was one step
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(Cell(5, 18), L"r5c18");
    Key('A', 0, true);
    EXPECT_EQ(SendMessageW(Grid(), LVM_GETSELECTEDCOUNT, 0, 0), 6);
    Key('C', 0, true);
    EXPECT_EQ(TakeClipboard().substr(0, 6), L"1\tr0c1");
    // In the editor the same keys are the text's: Delete removes a character.
    App().GoToCell({0, 2});
    Key(VK_F2);
    SendMessageW(Editor(), EM_SETSEL, 0, 0);
    Key(VK_DELETE);
    EXPECT_EQ(RowCount(), 6);
    Key(VK_RETURN, L'\r');
    EXPECT_EQ(Cell(0, 2), L"0c2");
}

TEST_F(GridWindowTest, TheEditorTakesAPasteWholeOnOneLine) {
    FillRows(2);
    DoubleClickCell(0, 2);
    PutClipboard(L"line1\r\nline2\nline3");
    SendMessageW(Editor(), WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(Editor()), L"line1 line2 line3");
    const std::wstring longText(40000, L'8');
    PutClipboard(longText);
    SendMessageW(Editor(), EM_SETSEL, 0, -1);
    SendMessageW(Editor(), WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(Editor()).size(), 40000u);
    Key(VK_RETURN, L'\r');
    EXPECT_EQ(App().View().Cell(0, 2).size(), 40000u);
}

TEST_F(GridWindowTest, APasteHoldingACharacterTheDataFileCannotHoldIsRefused) {
    FillRows(2);
    FocusGrid();
    App().GoToCell({1, 2});
    PutClipboard(L"ok\t\U0001F600\r\n");
    Key('V', 0, true);
    EXPECT_EQ(Cell(1, 2), L"r1c2");
    EXPECT_EQ(RowCount(), 2);
    ASSERT_EQ(messages_.Taken().size(), 1u);
    EXPECT_NE(messages_.Taken()[0].text.find("U+1F600"), Text::npos);
}

}  // namespace
}  // namespace hetian::win32
