// The real main window under Wine: its title, frame, every control and the
// grid's columns, read back through the windows themselves; and the record
// store driven through the real buttons, checked in the data file.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "win32/MainWindow.h"
#include "win32/WindowFonts.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

namespace fs = std::filesystem;
using namespace control;
using namespace testkit;

// Checks a live main window against fixed expectations, asking the windows themselves through
// messages and Win32 queries. Each test calls Open(), which builds the window over the fixture's
// own temporary folder with fake message boxes and a fake shell. The layout tests then compare
// styles, places and captions with literals or tables. The store tests click, type, pump messages
// until the result shows, close the window and compare the data file byte for byte. Closing saves
// too, so the file is read after Close(), and a second Open() over the same folder starts from
// what the first run wrote.
std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// A fresh program folder per test.
class MainWindowTest : public ::testing::Test {
  protected:
    // Opens no window: a test must call Open() before Control, Cell, Click or Close, which all go
    // through window_.
    void SetUp() override { InitCommonControlsForTests(); }
    // Also runs after a failed ASSERT has left a test early with its window still open; after
    // Close() the pointer is already empty and this does nothing.
    void TearDown() override { window_.reset(); }

    MainWindow& Open() {
        // The old window goes before the new one is created, so two windows never work on the same
        // folder.
        window_.reset();
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        EXPECT_NE(window_, nullptr);
        return *window_;
    }
    HWND Control(Id id) { return window_->Control(id); }
    // Asks the list view, not the app's model, so the number is what the control has been told to
    // show.
    int RowCount() {
        return static_cast<int>(SendMessageW(Control(kGrid), LVM_GETITEMCOUNT, 0, 0));
    }
    std::wstring Cell(int row, int column) { return GridCell(Control(kGrid), row, column); }
    // BM_CLICK makes the button act as if pressed and released, so its parent gets the usual click
    // notification. Tests still wait for the outcome with PumpUntil.
    void Click(Id id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
    // Closes as the user does and waits until the window is gone.
    void Close() { ASSERT_TRUE(CloseAsTheUserDoes(window_)); }
    // A file that cannot be opened reads as an empty string, so a data file that was not written
    // fails the comparison.
    std::string DataFileBytes() { return ReadFileBytes(folder_.DataFile()); }

    // Members are destroyed in reverse order: the window first, then the fakes it was given
    // pointers to, and the folder last.
    ProgramFolder folder_{L"window"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, WindowHasItsTitlePlaceAndFrame) {
    MainWindow& window = Open();
    EXPECT_EQ(TextOf(window.Handle()), L"禾田账本  by：青柳");
    RECT rect{};
    // Screen coordinates of the whole window, so the 789 by 683 below includes caption and
    // borders.
    GetWindowRect(window.Handle(), &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 789);
    EXPECT_EQ(rect.bottom - rect.top, 683);
    const LONG style = GetWindowLongW(window.Handle(), GWL_STYLE);
    // Each value is compared with itself, not just with zero, because WS_CAPTION is two bits: a
    // window with only WS_BORDER would pass a non-zero test.
    for (LONG bit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_EQ(GetMenu(window.Handle()), nullptr);
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrW(window.Handle(), GCLP_HICON));
    ASSERT_NE(icon, nullptr) << "the window carries its icon";
    ICONINFO info{};
    // GetIconInfo hands out copies of the icon's two bitmaps, which the caller must delete; the
    // icon belongs to the window class and is left alone.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    EXPECT_EQ(colour.bmBitsPixel, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

// One row of the layout table. Places are relative to the parent's client area, as RectIn returns
// them: the box at 72, 17 in a group at 1, 5 stands at 73, 22 in the main window.
struct ExpectedControl {
    Id id;
    Id parent;  // 0 for the main window
    int left, top, width, height;
    const char* windowClass;
    const wchar_t* caption;  // nullptr: not checked (set at run time)
    bool visible;
};

TEST_F(MainWindowTest, EveryControlHasItsKindParentPlaceCaptionAndVisibility) {
    MainWindow& window = Open();
    const std::wstring blanks14(14, L' ');
    // This string and the next are named locals because the table stores their c_str() pointers,
    // so they must live as long as the table.
    const std::wstring summary = L"P2P总收入：" + blanks14 + L"P2P总支出：" + blanks14 +
                                 L"P2P净利润：" + blanks14 + L"总收入：";
    const std::wstring promo =
        L"星河驿站：" + std::wstring(27, L' ') + L"松果园：" + std::wstring(15, L' ');
    const Id none = static_cast<Id>(0);
    // The link labels are as tall as their underlined text (at least the 15
    // of the design): descenders and underline are not cut.
    const int linkHeight = std::max(
        15, WindowFonts::LinkLineHeight(
                reinterpret_cast<HFONT>(SendMessageW(Control(kFirstPromoLink), WM_GETFONT, 0, 0))));
    // The client size depends on how thick the system draws the frame, so the grid's size is
    // derived from it. With a client area 700 wide, the grid starts at 1 and must be 699 wide to
    // end at 700.
    RECT client{};
    GetClientRect(window.Handle(), &client);
    const std::vector<ExpectedControl> expected = {
        {kSummaryGroup, none, 1, 5, 600, 44, "Button", L"", true},
        {kSummaryCaptions, kSummaryGroup, 8, 12, 559, 28, "Static", summary.c_str(), true},
        // The four boxes on one line (the first once stood 1 pixel higher).
        {kIncomeBox, kSummaryGroup, 72, 17, 80, 16, "Edit", L"", true},
        {kExpenseBox, kSummaryGroup, 223, 17, 80, 16, "Edit", L"", true},
        {kNetProfitBox, kSummaryGroup, 373, 17, 80, 16, "Edit", L"", true},
        {kTotalBox, kSummaryGroup, 507, 17, 80, 16, "Edit", L"", true},
        {kModeGroup, none, 599, 5, 184, 44, "Button", L"", true},
        {kEditModeRadio, kModeGroup, 12, 19, 80, 16, "Button", L"编辑模式", true},
        {kBrowseModeRadio, kModeGroup, 98, 18, 77, 16, "Button", L"浏览模式", true},
        {kPromoStrip, none, 80, 47, 626, 28, "Static", promo.c_str(), true},
        {kFirstPromoLink, none, 197, 52, 136, linkHeight, "Static", L"xinghe.example", true},
        {kSecondPromoLink, none, 504, 52, 186, linkHeight, "Static", L"songguo.example.org", true},
        {kButtonGroup, none, 2, 71, 782, 44, "Button", L"", true},
        {kAddRowButton, kButtonGroup, 3, 11, 112, 28, "Button", L"添加一行数据", true},
        {kSaveButton, kButtonGroup, 168, 11, 112, 28, "Button", L"保存数据", true},
        {kRecalculateButton, kButtonGroup, 333, 11, 112, 28, "Button", L"重新计算", true},
        {kInstructionsButton, kButtonGroup, 498, 11, 112, 28, "Button", L"使用说明", true},
        {kNextSkinButton, kButtonGroup, 666, 11, 112, 28, "Button", L"更换皮肤", true},
        {kInstructionsPanel, none, 298, 109, 488, 523, "Static", nullptr, false},
        // The grid ends where the client area does.
        {kGrid, none, 1, 124, client.right - 1, client.bottom - 124, "SysListView32", nullptr,
         true},
        // The cell editor is hidden by its binding at start-up.
        {kCellEditor, none, 8, 8, 80, 20, "Edit", L"", false},
        {kScratchLine, none, 440, 464, 80, 20, "Edit", L"", true},
        {kSpareButton, none, 624, 456, 80, 32, "Button", L"按钮", false},
    };
    for (const ExpectedControl& e : expected) {
        SCOPED_TRACE(e.id);
        HWND hwnd = Control(e.id);
        // Stops the test here, since every check below needs a real handle.
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(GetDlgCtrlID(hwnd), e.id);
        // The `none` id has no control behind it, so the main window's handle stands in for it.
        EXPECT_EQ(GetParent(hwnd), e.parent == none ? window.Handle() : Control(e.parent));
        const RECT rect = RectIn(hwnd);
        EXPECT_EQ(rect.left, e.left);
        EXPECT_EQ(rect.top, e.top);
        EXPECT_EQ(rect.right - rect.left, e.width);
        EXPECT_EQ(rect.bottom - rect.top, e.height);
        EXPECT_EQ(ClassOf(hwnd), e.windowClass);
        if (e.caption != nullptr) {
            EXPECT_EQ(TextOf(hwnd), e.caption);
        }
        // Reads the control's own style bit; IsWindowVisible would also depend on the main window,
        // which the tests do not show.
        EXPECT_EQ((GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0, e.visible);
    }
}

TEST_F(MainWindowTest, ControlsHaveTheirStylesStatesAndFonts) {
    Open();
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared whole.
    for (Id group : {kSummaryGroup, kModeGroup, kButtonGroup})
        EXPECT_EQ(GetWindowLongW(Control(group), GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
    for (Id box : {kIncomeBox, kExpenseBox, kNetProfitBox, kTotalBox}) {
        const LONG style = GetWindowLongW(Control(box), GWL_STYLE);
        EXPECT_TRUE(style & ES_READONLY) << box;
        EXPECT_TRUE(style & ES_CENTER) << box;
        EXPECT_FALSE(style & ES_MULTILINE) << box;
    }
    for (Id box : {kCellEditor, kScratchLine}) {
        const LONG style = GetWindowLongW(Control(box), GWL_STYLE);
        EXPECT_FALSE(style & ES_READONLY) << box;
        EXPECT_FALSE(style & ES_MULTILINE) << box;
        // The sunken edge is an extended style and is read from GWL_EXSTYLE, not from the style
        // word above.
        EXPECT_TRUE(GetWindowLongW(Control(box), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << box;
    }
    EXPECT_EQ(SendMessageW(Control(kEditModeRadio), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(Control(kBrowseModeRadio), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // BS_PUSHBUTTON is zero, so testing for the bit would prove nothing; equality after the mask
    // also rules out a default button.
    for (Id button : {kAddRowButton, kSaveButton, kRecalculateButton, kInstructionsButton,
                      kNextSkinButton, kSpareButton})
        EXPECT_EQ(GetWindowLongW(Control(button), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

    struct FontCase {
        Id id;
        bool underline;
    };
    for (const FontCase& f : {FontCase{kPromoStrip, false}, FontCase{kFirstPromoLink, true},
                              FontCase{kSecondPromoLink, true}}) {
        SCOPED_TRACE(f.id);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(Control(f.id), WM_GETFONT, 0, 0));
        // A null answer to WM_GETFONT means the system font, so this shows that the control was
        // given a font.
        ASSERT_NE(font, nullptr);
        LOGFONTW log{};
        ASSERT_NE(GetObjectW(font, sizeof log, &log), 0);
        // A negative lfHeight gives the character height, a positive one the cell height; either
        // sign is accepted here.
        EXPECT_EQ(std::abs(log.lfHeight), 16);
        EXPECT_GE(log.lfWeight, FW_BOLD);
        EXPECT_EQ(log.lfUnderline != 0, f.underline);
        // The face name is the one the font was created with, even where the system draws with a
        // substitute. The wstring makes this compare text, not pointers.
        EXPECT_EQ(std::wstring(log.lfFaceName), L"宋体");
    }
}

TEST_F(MainWindowTest, GridHasItsStylesAndTwentyColumns) {
    Open();
    HWND grid = Control(kGrid);
    const LONG style = GetWindowLongW(grid, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_FALSE(style & (LVS_SORTASCENDING | LVS_SORTDESCENDING));
    EXPECT_FALSE(style & LVS_NOCOLUMNHEADER);
    // Extended list view styles are kept by the control and answered by this message; they are not
    // in GWL_EXSTYLE.
    const LRESULT extended = SendMessageW(grid, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    for (LRESULT bit : {LVS_EX_FULLROWSELECT, LVS_EX_GRIDLINES, LVS_EX_HEADERDRAGDROP})
        EXPECT_EQ(extended & bit, bit) << std::hex << bit;
    EXPECT_EQ(SendMessageW(grid, LVM_GETTEXTCOLOR, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(SendMessageW(grid, LVM_GETBKCOLOR, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(RowCount(), 0);

    struct Column {
        const wchar_t* header;
        int width;
    };
    // The position in this table is the column index used by Cell and TypeIntoCell. The sixth
    // column has width 0: it is not seen but keeps index 5, so the amount after it stays at index
    // 6.
    const std::vector<Column> columns = {
        {L"序号", 40},      {L"日期", 70},     {L"网站名称", 60}, {L"网址/APP", 100},
        {L"活动内容", 100}, {L"截止日期", 0},  {L"投资金额", 70}, {L"网站奖励", 70},
        {L"上级返现", 70},  {L"回款日期", 70}, {L"推广奖励", 70}, {L"推广人数", 70},
        {L"推广利润", 70},  {L"发放时间", 80}, {L"下线返现", 70}, {L"推广支出", 70},
        {L"利润", 50},      {L"净利润", 70},   {L"总计", 50},     {L"是否到账", 70},
    };
    HWND header = reinterpret_cast<HWND>(SendMessageW(grid, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE(c);
        wchar_t text[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_FMT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(grid, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&column)));
        EXPECT_EQ(std::wstring(text), columns[c].header);
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
        EXPECT_EQ(SendMessageW(grid, LVM_GETCOLUMNWIDTH, c, 0), columns[c].width);
    }
}

TEST_F(MainWindowTest, FirstStartInAnEmptyFolderThenCloseStoresAnEmptyGrid) {
    Open();
    EXPECT_EQ(RowCount(), 0);
    // Before any recalculation the boxes are blank, not "0".
    for (Id box : {kIncomeBox, kExpenseBox, kNetProfitBox, kTotalBox})
        EXPECT_EQ(TextOf(Control(box)), L"");
    Close();
    // Even with no rows the section and a count of 0 are written, with CRLF line ends.
    EXPECT_EQ(DataFileBytes(), "[\xCA\xFD\xBE\xDD]\r\n\xD7\xDC\xCA\xFD=0\r\n");  // [数据] 总数=0
    EXPECT_TRUE(messages_.Taken().empty()) << "no message at close";
}

TEST_F(MainWindowTest, ButtonsAddRecalculateAndSaveIntoTheDataFile) {
    Open();
    Click(kAddRowButton);
    // Waits for the first row before the second click, so the two additions are checked one at a
    // time.
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 1; }));
    Click(kAddRowButton);
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 2; }));
    EXPECT_EQ(Cell(0, 0), L"1");
    EXPECT_EQ(Cell(1, 0), L"2");
    // The first row's amounts, as a user would have typed them.
    TypeIntoCell(*window_, 0, 6, "1000");
    TypeIntoCell(*window_, 0, 7, "20");
    TypeIntoCell(*window_, 0, 8, "5");

    Click(kRecalculateButton);
    // The total box is the sign that the recalculation is done; the other boxes and the cell are
    // then read without further waiting. Of the figures, 1025 equals 1000 + 20 + 5, and 25 equals
    // 20 + 5.
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Control(kTotalBox)) == L"25"; }));
    EXPECT_EQ(TextOf(Control(kIncomeBox)), L"1025");
    EXPECT_EQ(TextOf(Control(kExpenseBox)), L"20");
    EXPECT_EQ(TextOf(Control(kNetProfitBox)), L"25");
    EXPECT_EQ(Cell(0, 18), L"1025");

    Click(kSaveButton);
    ASSERT_TRUE(PumpUntil([&] { return !messages_.Taken().empty(); }));
    // The wait above has already called Taken(), so this relies on reading not emptying the list.
    // A size of one also shows that adding, typing and recalculating raised no message.
    const auto shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "inform");
    // The message port carries GBK bytes, hence the escapes, while window texts are compared as
    // wide strings.
    EXPECT_EQ(shown[0].text, "\xB1\xA3\xB4\xE6\xCD\xEA\xB3\xC9");  // 保存完成
    EXPECT_EQ(shown[0].caption, "\xD0\xC5\xCF\xA2\xA3\xBA");       // 信息：
    EXPECT_EQ(TextOf(Control(kScratchLine)), L"") << "the scratch box stays empty";
    Close();

    // The totals went in first (the recalculation created the file), then
    // the save: "总数" and the two rows; the save at close changed nothing.
    const std::string expected =
        "[\xCA\xFD\xBE\xDD]\r\n"             // [数据]
        "\xD7\xDC\xCA\xD5\xC8\xEB=1025\r\n"  // 总收入
        "\xD6\xA7\xB3\xF6=20\r\n"            // 支出
        "\xC0\xFB\xC8\xF3=25\r\n"            // 利润
        "\xD7\xDC\xCA\xFD=2\r\n"             // 总数
        "1=|||||1000|20|5||||0|||0|25|25|1025||\r\n"
        "2=|||||||||||0|||0|0|0|0||\r\n";
    // The key before "=" is the row number, and field c after it is grid column c. In row 1,
    // fields 6 to 8 are the typed 1000, 20 and 5, fields 16 and 17 hold 25 and field 18 holds
    // 1025. The untouched row 2 has zeros in its calculated fields and blanks elsewhere.
    EXPECT_EQ(DataFileBytes(), expected);

    // A second start shows the same rows and totals.
    Open();
    // Read without pumping, so the rows must be loaded by the time Open() returns. ASSERT, because
    // the cells below need both rows.
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(Cell(0, 0), L"1");
    EXPECT_EQ(Cell(0, 6), L"1000");
    EXPECT_EQ(Cell(0, 18), L"1025");
    EXPECT_EQ(Cell(1, 0), L"2");
    EXPECT_EQ(Cell(1, 17), L"0");
    // Nothing was clicked since this start, so the totals must appear without the recalculate
    // button.
    EXPECT_EQ(TextOf(Control(kIncomeBox)), L"1025");
    EXPECT_EQ(TextOf(Control(kExpenseBox)), L"20");
    EXPECT_EQ(TextOf(Control(kNetProfitBox)), L"25");
    EXPECT_EQ(TextOf(Control(kTotalBox)), L"25");
}

}  // namespace
}  // namespace hetian::win32
