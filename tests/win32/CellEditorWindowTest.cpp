// The cell editor and the modes on the real main window under Wine: rows
// added with the real button, double-clicks, keys and focus changes sent as
// window messages, and what the grid, the edit box and the shell end up with.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Texts.h"
#include "win32/MainWindow.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

namespace fs = std::filesystem;
using namespace control;
using namespace testkit;

// Public helpers: the tables below drive the window through them.
class CellEditorWindowTest : public ::testing::Test {
  public:
    void SetUp() override {
        InitCommonControlsForTests();
        Open();
    }
    void TearDown() override { window_.reset(); }

    // A fresh window on the program folder. It is not shown: tests run side
    // by side on one display, and a window that became the foreground window
    // would lose the focus (and so commit the editor) whenever another test's
    // window took the foreground. Focus and activation within the thread
    // work the same for a hidden window.
    void Open() {
        window_.reset();
        window_ = OpenMainWindow(folder_, messages_, shell_);
        ASSERT_NE(window_, nullptr);
        PumpPending();
    }
    void Close() { ASSERT_TRUE(CloseAsTheUserDoes(window_)); }

    HWND Control(Id id) { return window_->Control(id); }
    HWND Grid() { return Control(kGrid); }
    HWND Editor() { return Control(kCellEditor); }

    int RowCount() { return static_cast<int>(SendMessageW(Grid(), LVM_GETITEMCOUNT, 0, 0)); }
    // Adds rows with the real button: each click starts a worker.
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) {
            const int before = RowCount();
            SendMessageW(Control(kAddRowButton), BM_CLICK, 0, 0);
            ASSERT_TRUE(PumpUntil([&] { return RowCount() == before + 1; }));
        }
    }
    std::wstring Cell(int row, int column) { return GridCell(Grid(), row, column); }

    int HeaderHeight() {
        HWND header = reinterpret_cast<HWND>(SendMessageW(Grid(), LVM_GETHEADER, 0, 0));
        RECT rect{};
        GetWindowRect(header, &rect);
        return rect.bottom - rect.top;
    }
    int ColumnLeft(int column) {
        int left = 0;
        for (int c = 0; c < column; ++c)
            left += static_cast<int>(SendMessageW(Grid(), LVM_GETCOLUMNWIDTH, c, 0));
        return left;
    }
    RECT RowRect(int row) {
        RECT rect{};
        rect.left = LVIR_BOUNDS;
        SendMessageW(Grid(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    // The cell's rectangle as the list view gives it, in the main window's
    // client coordinates (columns from 1: column 0's rectangle is the row's).
    RECT CellRectInWindow(int row, int column) {
        RECT rect{};
        rect.top = column;
        rect.left = LVIR_BOUNDS;
        SendMessageW(Grid(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rect));
        MapWindowPoints(Grid(), window_->Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // A double-click as the mouse gives it, at a point of the grid's client
    // area: down, up, double-click, up. keys: MK_CONTROL and MK_SHIFT held.
    void DoubleClickGridAt(int x, int y, WPARAM keys = 0) {
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageW(Grid(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        PostMessageW(Grid(), WM_LBUTTONUP, keys, at);
        PostMessageW(Grid(), WM_LBUTTONDBLCLK, MK_LBUTTON | keys, at);
        PostMessageW(Grid(), WM_LBUTTONUP, keys, at);
        PumpPending();
    }
    // On the cell, a little inside its left edge, half-way down the row.
    void DoubleClickCell(int row, int column, WPARAM keys = 0) {
        const RECT rowRect = RowRect(row);
        DoubleClickGridAt(ColumnLeft(column) + 5, (rowRect.top + rowRect.bottom) / 2, keys);
    }
    void ClickGridAt(int x, int y, WPARAM keys = 0) {
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageW(Grid(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        PostMessageW(Grid(), WM_LBUTTONUP, keys, at);
        PumpPending();
    }
    void ClickRow(int row, WPARAM keys = 0) {
        const RECT rowRect = RowRect(row);
        ClickGridAt(300, (rowRect.top + rowRect.bottom) / 2, keys);
    }

    // One key to the window that has the focus, as the keyboard sends it.
    void Key(UINT virtualKey, wchar_t character) {
        HWND target = GetFocus();
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(target, WM_KEYDOWN, virtualKey, scan | 1);
        if (character != 0)
            PostMessageW(target, WM_CHAR, character, scan | 1);
        PostMessageW(target, WM_KEYUP, virtualKey, scan | 1 | (1u << 30) | (1u << 31));
        PumpPending();
    }
    // Typed characters; those without a key of their own come as an input
    // method gives them (VK_PROCESSKEY, then the character).
    void Type(const std::wstring& text) {
        for (wchar_t c : text) {
            const SHORT scan = c < 0x80 ? VkKeyScanW(c) : -1;
            Key(scan == -1 ? VK_PROCESSKEY : LOBYTE(scan), c);
        }
    }
    void Enter() { Key(VK_RETURN, L'\r'); }
    // Replaces what the editor shows, as a user selecting all and typing would.
    void TypeOver(const std::wstring& text) {
        SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
        Type(text);
    }

    ProgramFolder program_{L"editor"};
    const fs::path& folder_ = program_.Path();
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(CellEditorWindowTest, RowsFollowEachOtherEvery25PixelsBelowTheHeader) {
    AddRows(3);
    const int header = HeaderHeight();
    EXPECT_GT(header, 0);
    // The editor counts rows from the header window's height, plus the two
    // pixels the grid lines add above the first row, at 25 pixels a row.
    EXPECT_EQ(RowRect(0).top, header + 2);
    EXPECT_EQ(RowRect(1).top - RowRect(0).top, 25);
    EXPECT_EQ(RowRect(2).top - RowRect(1).top, 25);
}

struct CellCase {
    const char* what;
    int row;
    int column;
    std::wstring typed;
    std::wstring shown;  // the cell afterwards
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.what;
}

class CellEditorWindowCellTest : public CellEditorWindowTest,
                                 public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellEditorWindowCellTest, DoubleClickEditsTheCellAndEnterWritesIt) {
    const CellCase& c = GetParam();
    AddRows(3);
    DoubleClickCell(c.row, c.column);

    // The edit box is over the cell, on top of the grid, with the focus and
    // the cell's text.
    ASSERT_TRUE(IsVisible(Editor()));
    EXPECT_EQ(GetFocus(), Editor()) << "the grid's own handling keeps the focus away";
    const RECT editor = RectIn(Editor(), window_->Handle());
    const RECT grid = RectIn(Grid(), window_->Handle());
    EXPECT_EQ(editor.left, grid.left + ColumnLeft(c.column) + 4);
    EXPECT_EQ(editor.top, grid.top + HeaderHeight() + 25 * c.row + 5);
    EXPECT_EQ(editor.right - editor.left,
              SendMessageW(Grid(), LVM_GETCOLUMNWIDTH, c.column, 0) - 2);
    EXPECT_EQ(editor.bottom - editor.top, 23);
    if (c.column > 0) {
        const RECT cell = CellRectInWindow(c.row, c.column);
        EXPECT_NEAR(editor.left, cell.left, 2);
        EXPECT_NEAR(editor.top, cell.top, 2);
        EXPECT_NEAR(editor.right, cell.right, 2);
        EXPECT_NEAR(editor.bottom, cell.bottom, 2);
    }
    bool gridBelow = false;
    for (HWND w = GetWindow(Editor(), GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        gridBelow = gridBelow || w == Grid();
    EXPECT_TRUE(gridBelow) << "the editor lies above the grid";
    EXPECT_EQ(TextOf(Editor()), Cell(c.row, c.column));

    TypeOver(c.typed);
    Enter();
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_EQ(Cell(c.row, c.column), c.shown);
    for (int column = 0; column < 20; ++column) {
        if (column != c.column) {
            EXPECT_EQ(Cell(c.row, column), column == 0 ? std::to_wstring(c.row + 1) : L"");
        }
    }
    EXPECT_TRUE(messages_.Taken().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CellEditorWindowCellTest,
                         ::testing::Values(CellCase{"site name", 1, 2, L"abc", L"abc"},
                                           CellCase{"row number column", 0, 0, L"7", L"7"},
                                           CellCase{"Chinese", 2, 4, L"注册送红包", L"注册送红包"},
                                           CellCase{"bar stored full-width", 1, 6, L"a|b",
                                                    L"a\uFF5Cb"},
                                           CellCase{"derived column", 2, 17, L"99", L"99"}));

TEST_F(CellEditorWindowTest, TheTypedTextReachesTheDataFile) {
    AddRows(2);
    DoubleClickCell(1, 2);
    Type(L"\u661F\u6CB3");  // 星河
    Enter();
    Close();
    const std::string stored = ReadFileBytes(program_.DataFile());
    EXPECT_NE(stored.find("\r\n2=|\xD0\xC7\xBA\xD3|"), std::string::npos) << stored;
}

// Every way of leaving the editor writes what it holds.
struct LeaveCase {
    const char* what;
    std::function<void(CellEditorWindowTest&)> leave;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.what;
}

class CellEditorWindowLeaveTest : public CellEditorWindowTest,
                                  public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CellEditorWindowLeaveTest, LeavingWritesTheText) {
    AddRows(3);
    DoubleClickCell(0, 3);
    ASSERT_EQ(GetFocus(), Editor());
    Type(L"www.example.com");
    GetParam().leave(*this);
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_NE(GetFocus(), Editor());
    EXPECT_EQ(Cell(0, 3), L"www.example.com");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CellEditorWindowLeaveTest,
    ::testing::Values(LeaveCase{"focus to another control",
                                [](CellEditorWindowTest& t) {
                                    SetFocus(t.Control(kScratchLine));
                                    PumpPending();
                                }},
                      LeaveCase{"click on another row of the grid",
                                [](CellEditorWindowTest& t) {
                                    const RECT row = t.RowRect(2);
                                    t.ClickGridAt(300, (row.top + row.bottom) / 2);
                                }},
                      LeaveCase{"Escape, then the focus goes", [](CellEditorWindowTest& t) {
                                    t.Key(VK_ESCAPE, 0x1B);
                                    EXPECT_TRUE(IsVisible(t.Control(kCellEditor)))
                                        << "Escape does not cancel";
                                    SetFocus(t.Control(kAddRowButton));
                                    PumpPending();
                                }}));

// A scroll commits the editor first (it never floats over a cell it does not
// edit); the next double-click follows the real scroll position.
TEST_F(CellEditorWindowTest, AScrollCommitsTheEditorAndTheNextEditFollowsIt) {
    AddRows(40);
    // Each added row was scrolled into view: the first row is shown again.
    window_->App().GoToCell({0, 1});

    DoubleClickCell(1, 2);
    ASSERT_TRUE(IsVisible(Editor()));
    Type(L"y");
    for (int i = 0; i < 3; ++i) SendMessageW(Grid(), WM_VSCROLL, SB_LINEDOWN, 0);
    PumpPending();
    ASSERT_EQ(GetScrollPos(Grid(), SB_VERT), 3);
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_EQ(Cell(1, 2), L"y");

    // Row 5 is now the third visible row: the editor follows the real
    // scroll position and lands on it.
    DoubleClickCell(5, 2);
    ASSERT_TRUE(IsVisible(Editor()));
    const RECT editor = RectIn(Editor(), window_->Handle());
    const RECT grid = RectIn(Grid(), window_->Handle());
    EXPECT_EQ(editor.top, grid.top + HeaderHeight() + 25 * 2 + 5);
    EXPECT_NEAR(editor.top, CellRectInWindow(5, 2).top, 2);
    EXPECT_EQ(TextOf(Editor()), L"");
    Type(L"x");
    Enter();
    EXPECT_EQ(Cell(5, 2), L"x");
}

TEST_F(CellEditorWindowTest, BrowseModeOpensOnlyTheRowsWebAddress) {
    AddRows(3);
    TypeIntoCell(*window_, 0, 3, "www.example.com");
    TypeIntoCell(*window_, 1, 3, "C:\\Windows\\notepad.exe");
    SendMessageW(Control(kBrowseModeRadio), BM_CLICK, 0, 0);
    PumpPending();
    ASSERT_EQ(SendMessageW(Control(kEditModeRadio), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    DoubleClickCell(0, 7);  // the column under the pointer does not matter
    EXPECT_EQ(shell_.opened, std::vector<Text>{"http://www.example.com"});
    EXPECT_FALSE(IsVisible(Editor()));

    DoubleClickCell(1, 3);
    DoubleClickCell(2, 3);  // an empty cell
    const RECT last = RowRect(2);
    DoubleClickGridAt(150, last.bottom + 40);  // below the last row
    EXPECT_EQ(shell_.opened, std::vector<Text>{"http://www.example.com"});
    EXPECT_FALSE(IsVisible(Editor()));
    // The path and the empty cell each say what browse mode does; below the
    // rows there is no row, and nothing is said.
    const std::vector<testing::FakeMessages::Shown> shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 2u);
    for (const testing::FakeMessages::Shown& message : shown) {
        EXPECT_EQ(message.kind, "inform");
        EXPECT_EQ(message.text, texts::kNotAnAddressText);
    }
    EXPECT_EQ(Cell(1, 3), L"C:\\Windows\\notepad.exe");

    // Back in edit mode the double-click edits again.
    SendMessageW(Control(kEditModeRadio), BM_CLICK, 0, 0);
    DoubleClickCell(1, 3);
    EXPECT_TRUE(IsVisible(Editor()));
    EXPECT_EQ(shell_.opened.size(), 1u);
}

// The current row is the first selected one, however the selection came
// about: a click, a shift-click range, ctrl-clicks adding and removing rows.
TEST_F(CellEditorWindowTest, BrowseModeOpensTheFirstSelectedRowsAddress) {
    AddRows(7);
    for (int r = 0; r < 7; ++r)
        TypeIntoCell(*window_, r, 3, "row" + std::to_string(r) + ".example.com");
    SendMessageW(Control(kBrowseModeRadio), BM_CLICK, 0, 0);
    auto lastOpened = [&] { return shell_.opened.empty() ? Text() : shell_.opened.back(); };

    ClickRow(4);
    ClickRow(2, MK_SHIFT);              // rows 2 to 4
    DoubleClickCell(5, 1, MK_CONTROL);  // adds row 5
    EXPECT_EQ(lastOpened(), "http://row2.example.com");
    DoubleClickCell(2, 1, MK_CONTROL);  // takes row 2 away
    EXPECT_EQ(lastOpened(), "http://row3.example.com");
    ClickRow(0, MK_CONTROL);            // adds row 0
    ClickRow(3, MK_CONTROL);            // takes row 3 away
    DoubleClickCell(6, 2, MK_CONTROL);  // adds row 6
    EXPECT_EQ(lastOpened(), "http://row0.example.com");
    DoubleClickCell(1, 5);  // row 1 alone
    EXPECT_EQ(lastOpened(), "http://row1.example.com");
    ClickRow(5);
    ClickRow(1, MK_SHIFT);              // rows 1 to 5, from the bottom up
    DoubleClickCell(0, 1, MK_CONTROL);  // adds row 0
    EXPECT_EQ(lastOpened(), "http://row0.example.com");
    DoubleClickCell(0, 1, MK_CONTROL);  // takes row 0 away
    EXPECT_EQ(lastOpened(), "http://row1.example.com");
    EXPECT_EQ(shell_.opened.size(), 6u);
}

}  // namespace
}  // namespace hetian::win32
