// Working the grid on the real main window under Wine, with real messages:
// the editor at any horizontal scroll, what commits it, its selected text;
// the current cell's keys and its frame as the grid draws it; the context
// menu and the grid's keys (the thread's keyboard state holds Ctrl and
// Shift, as the keyboard would); the clipboard; the owner-data find; the
// editor's paste and its length; the warning marks and their tooltip.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "win32/GridMenu.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

// Scrolled right, a double-click edits the cell under the pointer: its
// text in the editor, selected, the editor over it, Enter stores there.
struct ScrollCase {
    const char* what;
    int scroll;  // pixels to the right
    int column;
};
void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.what;
}
class GridScrolledEditTest : public GridWindowTest,
                             public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(GridScrolledEditTest, TheEditLandsInTheCellUnderThePointer) {
    const ScrollCase& c = GetParam();
    FillRows(5);
    SendMessageW(Grid(), LVM_SCROLL, static_cast<WPARAM>(c.scroll), 0);
    PumpPending();
    ASSERT_GT(GetScrollPos(Grid(), SB_HORZ), 0);
    DoubleClickCell(3, c.column);
    ASSERT_TRUE(IsVisible(Editor()));
    const std::wstring before = Cell(3, c.column);
    EXPECT_EQ(TextOf(Editor()), before);
    DWORD start = 1, end = 0;
    SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, before.size());
    RECT cell = CellRect(3, c.column);
    MapWindowPoints(Grid(), window_->Handle(), reinterpret_cast<POINT*>(&cell), 2);
    const RECT editor = RectIn(Editor(), window_->Handle());
    EXPECT_NEAR(editor.left, cell.left, 2);
    EXPECT_NEAR(editor.top, cell.top, 2);
    EXPECT_NEAR(editor.bottom, cell.bottom, 2);
    Type(L"\u662F");  // 是, replacing the selected text
    Key(VK_RETURN, L'\r');
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_EQ(Cell(3, c.column), L"\u662F");
    EXPECT_EQ(Cell(3, kReferralsColumn), L"r3c11");
    EXPECT_EQ(GetFocus(), Grid()) << "after Enter the grid has the keyboard";
}

INSTANTIATE_TEST_SUITE_P(Table, GridScrolledEditTest,
                         ::testing::Values(ScrollCase{"a column and a half (40 + 35)", 75, 3},
                                           ScrollCase{"to the last column", 1000, kPaidColumn}));

TEST_F(GridWindowTest, AfterAHeaderDragTheEditLandsInTheColumnShownThere) {
    FillRows(3);
    int order[20];
    for (int c = 0; c < 20; ++c) order[c] = c;
    order[1] = 2;
    order[2] = 1;
    SendMessageW(Grid(), LVM_SETCOLUMNORDERARRAY, 20, reinterpret_cast<LPARAM>(order));
    PumpPending();
    DoubleClickCell(1, 2);  // where column 2 is shown now: left of column 1
    ASSERT_TRUE(IsVisible(Editor()));
    EXPECT_EQ(TextOf(Editor()), L"r1c2");
    Type(L"x");
    Key(VK_RETURN, L'\r');
    EXPECT_EQ(Cell(1, 2), L"x");
    EXPECT_EQ(Cell(1, 1), L"r1c1");
}

// Every way of moving the cells under an open editor commits it first.
struct MoveAwayCase {
    const char* what;
    std::function<void(GridWindowTest&)> move;
};
void PrintTo(const MoveAwayCase& c, std::ostream* os) {
    *os << c.what;
}
class GridEditorCommitTest : public GridWindowTest,
                             public ::testing::WithParamInterface<MoveAwayCase> {};

TEST_P(GridEditorCommitTest, TheEditorWritesItsTextAndCloses) {
    FillRows(60);
    DoubleClickCell(2, 4);
    ASSERT_TRUE(IsVisible(Editor()));
    Type(L"typed");
    GetParam().move(*this);
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_EQ(Cell(2, 4), L"typed");
}

INSTANTIATE_TEST_SUITE_P(
    Table, GridEditorCommitTest,
    ::testing::Values(MoveAwayCase{"a wheel turn (it reaches the focused editor)",
                                   [](GridWindowTest& t) {
                                       PostMessageW(GetFocus(), WM_MOUSEWHEEL,
                                                    MAKEWPARAM(0, -WHEEL_DELTA * 2), 0);
                                       PumpPending();
                                       EXPECT_GT(GetScrollPos(t.Grid(), SB_VERT), 0)
                                           << "and the grid scrolls";
                                   }},
                      MoveAwayCase{"the vertical scroll bar",
                                   [](GridWindowTest& t) {
                                       PostMessageW(t.Grid(), WM_VSCROLL, SB_PAGEDOWN, 0);
                                       PumpPending();
                                   }},
                      MoveAwayCase{"the horizontal scroll bar",
                                   [](GridWindowTest& t) {
                                       PostMessageW(t.Grid(), WM_HSCROLL, SB_LINERIGHT, 0);
                                       PumpPending();
                                   }},
                      MoveAwayCase{"a column resized",
                                   [](GridWindowTest& t) {
                                       HWND header = reinterpret_cast<HWND>(
                                           SendMessageW(t.Grid(), LVM_GETHEADER, 0, 0));
                                       HDITEMW item{};
                                       item.mask = HDI_WIDTH;
                                       item.cxy = 150;
                                       SendMessageW(header, HDM_SETITEMW, 1,
                                                    reinterpret_cast<LPARAM>(&item));
                                       PumpPending();
                                   }},
                      MoveAwayCase{"the window resized", [](GridWindowTest& t) {
                                       SetWindowPos(t.window_->Handle(), nullptr, 0, 0, 700, 600,
                                                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                                       PumpPending();
                                   }}));

TEST_F(GridWindowTest, KeysMoveTheCurrentCellAndTheFrameIsDrawnThere) {
    FillRows(60);
    FocusGrid();
    App().GoToCell({0, 1});
    PumpPending();
    EXPECT_TRUE(FramedAt(0, 1));
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Current(), (CellPosition{2, 2}));
    EXPECT_TRUE(FramedAt(2, 2));
    EXPECT_FALSE(FramedAt(0, 1));
    Key(VK_END);
    EXPECT_EQ(Current(), (CellPosition{2, 19}));
    // Scrolled into view horizontally.
    const RECT last = CellRect(2, 19);
    RECT client{};
    GetClientRect(Grid(), &client);
    EXPECT_LE(last.right, client.right);
    EXPECT_GE(last.left, 0);
    EXPECT_TRUE(FramedAt(2, 19));
    Key(VK_HOME);
    EXPECT_EQ(Current(), (CellPosition{2, 0}));
    const int page = static_cast<int>(SendMessageW(Grid(), LVM_GETCOUNTPERPAGE, 0, 0));
    Key(VK_NEXT);
    EXPECT_EQ(Current().row, 2 + page - 1);
    Key(VK_PRIOR);
    EXPECT_EQ(Current().row, 2);
    Key(VK_END, 0, true);
    EXPECT_EQ(Current(), (CellPosition{59, 19}));
    EXPECT_EQ(SendMessageW(Grid(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 59);
    Key(VK_HOME, 0, true);
    EXPECT_EQ(Current(), (CellPosition{0, 0}));
    // Shift+Down selects from where it started.
    Key(VK_DOWN, 0, false, true);
    Key(VK_DOWN, 0, false, true);
    EXPECT_EQ(SendMessageW(Grid(), LVM_GETSELECTEDCOUNT, 0, 0), 3);
}

TEST_F(GridWindowTest, F2AndTypingOpenTheEditorAndTabMovesAcrossTheLastColumn) {
    FillRows(3);
    FocusGrid();
    App().GoToCell({1, 18});
    Key(VK_F2);
    ASSERT_TRUE(IsVisible(Editor()));
    EXPECT_EQ(TextOf(Editor()), L"r1c18");
    EXPECT_EQ(GetFocus(), Editor());
    Key(VK_TAB, L'\t');  // commits unchanged, moves to column 19
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_EQ(Current(), (CellPosition{1, 19}));
    EXPECT_EQ(GetFocus(), Grid());
    // A typed character opens the editor holding it.
    Key('7', L'7');
    ASSERT_TRUE(IsVisible(Editor()));
    EXPECT_EQ(TextOf(Editor()), L"7");
    Type(L"\u5143");     // 元, through the input method's path
    Key(VK_TAB, L'\t');  // past the last column: the next row's first
    EXPECT_EQ(Cell(1, 19), L"7\u5143");
    EXPECT_EQ(Current(), (CellPosition{2, 0}));
    Key(VK_TAB, L'\t', false, false);  // on the grid Tab does nothing to the cells
    App().GoToCell({2, 0});
    Key(VK_RETURN, L'\r');
    ASSERT_TRUE(IsVisible(Editor()));
    Key(VK_TAB, L'\t', false, true);  // Shift+Tab: back to the row above's last cell
    EXPECT_EQ(Current(), (CellPosition{1, 19}));
    // After Enter the arrow keys work at once.
    Key(VK_F2);
    Key(VK_RETURN, L'\r');
    Key(VK_UP);
    EXPECT_EQ(Current(), (CellPosition{0, 19}));
    EXPECT_TRUE(messages_.Taken().empty());
}

TEST_F(GridWindowTest, AnInputMethodsTextOnTheGridGoesIntoTheEditor) {
    FillRows(3);
    FocusGrid();
    App().GoToCell({2, 4});
    Key(VK_PROCESSKEY, L'\u7EA2');  // 红, as an input method hands it over
    ASSERT_TRUE(IsVisible(Editor()));
    EXPECT_EQ(TextOf(Editor()), L"\u7EA2");
    Key(VK_RETURN, L'\r');
    EXPECT_EQ(Cell(2, 4), L"\u7EA2");
}

TEST_F(GridWindowTest, AnAddedRowIsScrolledIntoViewAndIsOneUndoStep) {
    FillRows(200);
    SendMessageW(window_->Control(kAddRowButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 201 && Current().row == 200; }));
    PumpPending();
    const int top = static_cast<int>(SendMessageW(Grid(), LVM_GETTOPINDEX, 0, 0));
    const int page = static_cast<int>(SendMessageW(Grid(), LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GE(top + page, 201) << "the new row is in view";
    EXPECT_EQ(Cell(200, 0), L"201");
    FocusGrid();
    Key('Z', 0, true);
    EXPECT_EQ(RowCount(), 200);
}

TEST_F(GridWindowTest, TheFindNotificationIsAnsweredWithTheFoundRowOrNone) {
    FillRows(30);
    auto find = [&](const wchar_t* text, UINT flags, int start) {
        LVFINDINFOW info{};
        info.flags = flags;
        info.psz = text;
        return static_cast<int>(SendMessageW(Grid(), LVM_FINDITEMW, static_cast<WPARAM>(start),
                                             reinterpret_cast<LPARAM>(&info)));
    };
    EXPECT_EQ(find(L"17", LVFI_STRING, -1), 16);
    EXPECT_EQ(find(L"2", LVFI_PARTIAL | LVFI_STRING, 5), 19);
    EXPECT_EQ(find(L"zz", LVFI_STRING, -1), -1);
    // Typing on the grid opens the editor; the selection stays where it was.
    FocusGrid();
    App().GoToCell({7, 2});
    Key('3', L'3');
    EXPECT_EQ(SendMessageW(Grid(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 7);
    EXPECT_EQ(TextOf(Editor()), L"3");
}

TEST_F(GridWindowTest, ACharacterTheDataFileCannotHoldIsRefusedByName) {
    FillRows(2);
    DoubleClickCell(1, 3);
    SetWindowTextW(Editor(), L"a\U0001F600");
    Key(VK_RETURN, L'\r');
    EXPECT_EQ(Cell(1, 3), L"r1c3");
    ASSERT_EQ(messages_.Taken().size(), 1u);
    EXPECT_NE(messages_.Taken()[0].text.find("U+1F600"), Text::npos);
    EXPECT_TRUE(IsVisible(Editor())) << "shown again to mend the text";
}

// The menu runs its own loop inside TrackPopupMenu; a timer of the thread
// reads it and acts in it.
struct MenuSeen {
    std::vector<std::wstring> items;
    std::vector<bool> enabled;
    int downs = -1;  // keys to press to choose; -1: close the menu
};
MenuSeen* g_menu = nullptr;

// The popup menu window of this thread (tests of other processes may show
// theirs on the same desktop).
BOOL CALLBACK FindMenuWindow(HWND hwnd, LPARAM out) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (std::wstring(name) == L"#32768" && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(out) = hwnd;
        return FALSE;
    }
    return TRUE;
}
HWND ThreadMenuWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK ReadMenu(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = ThreadMenuWindow();
    if (popup == nullptr)
        return;
    KillTimer(nullptr, id);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        if (GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION) > 0) {
            g_menu->items.push_back(text);
            g_menu->enabled.push_back(
                !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED));
        }
    }
    if (g_menu->downs < 0) {
        EndMenu();
        return;
    }
    for (int i = 0; i < g_menu->downs; ++i) PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(GridWindowTest, TheContextMenuListsTheCommandsAndDeletesTheRowsChosen) {
    FillRows(6);
    MenuSeen seen;
    g_menu = &seen;
    seen.downs = 4;  // 编辑单元格, 在上方插入行, 在下方插入行, 删除行
    // Rows 1 and 2 selected, then the right button on row 2.
    App().GoToCell({1, 1});
    ListView_SetItemState(Grid(), 2, LVIS_SELECTED, LVIS_SELECTED);
    PumpPending();
    const RECT cell = CellRect(2, 3);
    SetTimer(nullptr, 0, 50, ReadMenu);
    const LPARAM at = MAKELPARAM(cell.left + 5, cell.top + 5);
    PostMessageW(Grid(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(Grid(), WM_RBUTTONUP, 0, at);
    PumpPending();
    PumpPending();
    g_menu = nullptr;
    const std::vector<std::wstring> expected{
        L"\u7F16\u8F91\u5355\u5143\u683C\tF2",                 // 编辑单元格
        L"\u5728\u4E0A\u65B9\u63D2\u5165\u884C\tCtrl+Insert",  // 在上方插入行
        L"\u5728\u4E0B\u65B9\u63D2\u5165\u884C",               // 在下方插入行
        L"\u5220\u9664\u884C\tDelete",                         // 删除行
        L"\u590D\u5236\tCtrl+C",                               // 复制
        L"\u7C98\u8D34\tCtrl+V",                               // 粘贴
        L"\u64A4\u9500\tCtrl+Z",                               // 撤销
        L"\u91CD\u505A\tCtrl+Y",                               // 重做
        L"\u5168\u9009\tCtrl+A",                               // 全选
        L"\u5BFC\u51FA\u4E3A CSV\u2026\tCtrl+E",               // 导出为 CSV…
        L"\u4ECE CSV \u5BFC\u5165\u2026",                      // 从 CSV 导入…
        L"\u6062\u590D\u5907\u4EFD\u2026",                     // 恢复备份…
        L"\u67E5\u627E\u2026\tCtrl+F",                         // 查找…
        L"\u67E5\u627E\u4E0B\u4E00\u4E2A\tF3",                 // 查找下一个
        L"\u67E5\u627E\u4E0A\u4E00\u4E2A\tShift+F3",           // 查找上一个
        L"\u6062\u590D\u9ED8\u8BA4\u5E03\u5C40"};              // 恢复默认布局
    EXPECT_EQ(seen.items, expected);
    ASSERT_EQ(seen.enabled.size(), expected.size());
    EXPECT_FALSE(seen.enabled[6]) << "nothing to undo yet";
    EXPECT_FALSE(seen.enabled[7]) << "nothing to redo";
    // The right button kept the selection (rows 1 and 2) and 删除行 took both.
    EXPECT_EQ(RowCount(), 4);
    EXPECT_EQ(Cell(1, 1), L"r3c1");
    EXPECT_EQ(Cell(1, 0), L"2") << "column 0 shows 1..N again";
}

TEST_F(GridWindowTest, TheMenuKeyAndShiftF10OpenTheMenuToo) {
    FillRows(2);
    FocusGrid();
    for (bool shiftF10 : {false, true}) {
        MenuSeen seen;
        g_menu = &seen;
        SetTimer(nullptr, 0, 50, ReadMenu);
        if (shiftF10) {
            SetModifiers(false, true);
            PostMessageW(Grid(), WM_SYSKEYDOWN, VK_F10, 0);
            PostMessageW(Grid(), WM_SYSKEYUP, VK_F10, 0);
        } else {
            PostMessageW(Grid(), WM_KEYDOWN, VK_APPS, 0);
            PostMessageW(Grid(), WM_KEYUP, VK_APPS, 0);
        }
        PumpPending();
        PumpPending();
        SetModifiers(false, false);
        g_menu = nullptr;
        EXPECT_EQ(seen.items.size(), 16u) << (shiftF10 ? "Shift+F10" : "menu key");
    }
}

TEST_F(GridWindowTest, AfterARecalculationNumbersThatCountDifferentlyAreMarked) {
    FillRows(3);
    TypeIntoCell(*window_, 1, 6, "12.5");
    TypeIntoCell(*window_, 2, 6, "100");
    SendMessageW(window_->Control(kRecalculateButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return App().View().CountsAs(1, 6).has_value(); }));
    PumpPending();
    App().GoToCell({0, 0});
    const RECT marked = CellRect(1, 6);
    const RECT plain = CellRect(2, 6);
    const COLORREF mark = ColourRefOf(GridCellColours(Grid(), {false, false, true}).back);
    EXPECT_EQ(PixelAt(marked.right - 4, marked.top + 3), mark);
    EXPECT_NE(PixelAt(plain.right - 4, plain.top + 3), mark);
    // The tooltip over it says what it counts as.
    PostMessageW(Grid(), WM_MOUSEMOVE, 0, MAKELPARAM(marked.left + 5, marked.top + 5));
    PumpPending();
    HWND tip = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr))
        if (GetWindow(w, GW_OWNER) == window_->Handle())
            tip = w;
    ASSERT_NE(tip, nullptr);
    wchar_t text[64] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Grid();
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), L"\u6309 12 \u8BA1\u7B97");  // 按 12 计算
    SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_TRUE(EqualRect(&tool.rect, &marked));
}

}  // namespace
}  // namespace hetian::win32
