// The double-click on the grid in edit and browse mode: edit mode starts the
// cell editor, browse mode opens the row's web address, and only that.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "core/RecordGrid.h"
#include "core/Texts.h"
#include "core/WebAddress.h"
#include "editor/CellEditor.h"
#include "editor/Modes.h"
#include "support/FakePorts.h"

namespace hetian {
namespace {

using testing::FakeControl;
using testing::FakeGridView;
using testing::FakeMessages;
using testing::FakeShell;

// Each test sets the radios and view.currentRow, double-clicks, then reads what the fake shell,
// messages and edit box recorded. No window, browser or message box is needed.
class ModesTest : public ::testing::Test {
  protected:
    ModesTest() {
        for (int r = 0; r < 4; ++r) {
            model.InsertRow(r, IntToText(r + 1));
            model.SetCell(r, 2, "site " + std::to_string(r));
        }
        model.SetCell(0, kWebAddressColumn, "https://zero.example.com/");
        model.SetCell(2, kWebAddressColumn, "www.example.com");
        editor.Bind({model, view}, editBox);
        // Set after the rows are filled, so gridChanges starts at 0 and counts what a test causes,
        // not this set-up.
        model.SetListener([this](RecordGrid::Change) { ++gridChanges; });
        editRadio.checked = true;
    }

    // Keeps exactly one radio checked, as a real group would. BothRadiosAreReadEveryTime sets the
    // two fields itself to reach the other combinations.
    void SetBrowseMode(bool browse) {
        editRadio.checked = !browse;
        browseRadio.checked = browse;
    }
    void DoubleClick(int x, int y = 10) {
        OnGridDoubleClick({editRadio, browseRadio, editor, {model, view}, shell, messages}, x, y,
                          0);
    }

    // The model, the view and the edit box are declared before the editor bound to them, so they
    // are destroyed after it.
    RecordGrid model;
    FakeGridView view;
    FakeControl editBox;
    FakeControl editRadio;    // 单选框1
    FakeControl browseRadio;  // 单选框2
    FakeShell shell;
    FakeMessages messages;
    CellEditor editor;
    int gridChanges = 0;
};

TEST_F(ModesTest, EditModeStartsTheEditorAndOpensNothing) {
    view.currentRow = 2;
    // The expected row is view.currentRow, and the expected column follows from x: 150 falls in
    // column 2.
    DoubleClick(150, 400);
    EXPECT_TRUE(editBox.IsVisible());
    EXPECT_EQ(editor.Row(), 2);
    EXPECT_EQ(editor.Column(), 2);
    EXPECT_EQ(editBox.GetText(), "site 2");
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(messages.Taken().empty());
}

TEST_F(ModesTest, BrowseModeOpensTheRowsAddressWhateverTheColumn) {
    SetBrowseMode(true);
    view.currentRow = 2;
    // From the left edge to far right, over several columns: x must not matter here, though in
    // edit mode it picks the column.
    const std::vector<int> xs{0, 1, 150, 250, 370, 5000};
    for (int x : xs) DoubleClick(x);
    // One entry per click, six in all, so a click that opened nothing or opened twice fails as
    // well.
    EXPECT_EQ(shell.opened, std::vector<Text>(xs.size(), "http://www.example.com"));
    EXPECT_FALSE(editBox.IsVisible());
    // A box shown, focused and hidden again would pass the visibility check; the focus count
    // catches it.
    EXPECT_EQ(editBox.focusCount, 0);
    EXPECT_EQ(gridChanges, 0);
}

// What browse mode says when it opens nothing.
enum class Said { Nothing, NotAnAddress, TooLong };

// One cell text and what must come of it. An empty `opened` means that nothing may open, and
// `said` then picks the expected message; when `opened` has an entry, `said` is not read, so its
// default does no harm there.
struct BrowseCase {
    const char* what;
    std::string cell;
    std::vector<Text> opened;
    Said said = Said::NotAnAddress;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const BrowseCase& c, std::ostream* os) {
    *os << c.what;
}

// WithParamInterface rather than TestWithParam, which would bring in a second ::testing::Test base
// beside the one from ModesTest.
class ModesBrowseTest : public ModesTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(ModesBrowseTest, OpensOnlyWebAddresses) {
    const BrowseCase& c = GetParam();
    model.SetCell(1, kWebAddressColumn, c.cell);
    SetBrowseMode(true);
    view.currentRow = 1;
    DoubleClick(150);
    EXPECT_EQ(shell.opened, c.opened);
    const std::vector<FakeMessages::Shown> shown = messages.Taken();
    // An address that opens must do so silently; the checks below are for refusals.
    if (!c.opened.empty()) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    // Stops the test when the count is wrong, since shown[0] is read next.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "inform");
    EXPECT_EQ(shown[0].caption, texts::kBrowseModeCaption);
    if (c.said == Said::TooLong) {
        EXPECT_EQ(shown[0].text,
                  Text(texts::kAddressTooLongText) + "800" + texts::kAddressTooLongEnd);
    } else {
        EXPECT_EQ(shown[0].text, texts::kNotAnAddressText);
    }
}

// Cells hold GBK bytes, but a path is opened as percent-encoded UTF-8 (中 is two bytes in the cell
// and becomes %E4%B8%AD) and a Chinese host in its xn-- form. A percent sign that starts no valid
// escape becomes %25, so %TEMP% arrives as plain text.
INSTANTIATE_TEST_SUITE_P(
    Table, ModesBrowseTest,
    ::testing::Values(
        BrowseCase{
            "full address as is", "https://example.com/a?b=1", {"https://example.com/a?b=1"}},
        BrowseCase{"host name gets http", "www.example.com", {"http://www.example.com"}},
        BrowseCase{"blanks around", "  www.example.com ", {"http://www.example.com"}},
        BrowseCase{"program path", "C:\\Windows\\notepad.exe", {}},
        BrowseCase{"network share", "\\\\server\\share", {}},
        BrowseCase{"plain name", "notepad", {}},
        BrowseCase{"file scheme", "file:///C:/Windows/notepad.exe", {}},
        BrowseCase{"empty cell", "", {}},
        BrowseCase{"site name, not an address", "\xD0\xC7\xBA\xD3", {}},  // 星河
        // The addresses that used to open nothing and show nothing.
        BrowseCase{"path in Chinese",
                   "https://zh.wikipedia.org/wiki/\xD6\xD0\xCE\xC4",  // 中文
                   {"https://zh.wikipedia.org/wiki/%E4%B8%AD%E6%96%87"}},
        BrowseCase{"international host",
                   "http://\xC0\xFD\xD7\xD3.\xB2\xE2\xCA\xD4/",  // 例子.测试
                   {"http://xn--fsqu00a.xn--0zwm56d/"}},
        BrowseCase{"blank in the path", "https://example.com/a b", {"https://example.com/a%20b"}},
        BrowseCase{"one-label host with a port", "localhost:8080", {"http://localhost:8080"}},
        BrowseCase{"environment names stay text",
                   "https://evil.example/?u=%USERNAME%&t=%TEMP%",
                   {"https://evil.example/?u=%25USERNAME%25&t=%25TEMP%25"}},
        BrowseCase{
            "5,000 characters", "https://example.com/" + std::string(4980, 'a'), {}, Said::TooLong},
        BrowseCase{"at the limit",
                   "https://example.com/" + std::string(780, 'a'),
                   {"https://example.com/" + std::string(780, 'a')}},
        BrowseCase{"one past the limit",
                   "https://example.com/" + std::string(781, 'a'),
                   {},
                   Said::TooLong}));

TEST_F(ModesTest, BrowseModeWithoutSelectedRowOpensNothing) {
    SetBrowseMode(true);
    view.currentRow = -1;  // row 0 holds an address, but no row is current
    DoubleClick(150);
    EXPECT_TRUE(shell.opened.empty());
    // Without a current row browse mode stays silent, unlike an empty cell in a current row, which
    // brings the not-an-address message.
    EXPECT_TRUE(messages.Taken().empty());
}

TEST_F(ModesTest, BrowseModeLeavesAnOpenEditorAndTheGridAlone) {
    view.currentRow = 2;
    DoubleClick(150);
    const Rect placed = editBox.GetBounds();
    // Differs from the cell's "site 2", so a browse click that committed the open editor would
    // show in gridChanges and in cell (2, 2).
    editBox.SetText("typed");

    SetBrowseMode(true);
    // Another row and another x than the editor's, so an editor that followed the click would
    // change its row or its bounds.
    view.currentRow = 0;
    DoubleClick(300);
    EXPECT_EQ(shell.opened, std::vector<Text>{"https://zero.example.com/"});
    EXPECT_TRUE(editBox.IsVisible());
    EXPECT_EQ(editBox.GetBounds(), placed);
    EXPECT_EQ(editor.Row(), 2);
    EXPECT_EQ(editor.Column(), 2);
    EXPECT_EQ(gridChanges, 0);
    EXPECT_EQ(model.GetCell(2, 2), "site 2");
}

TEST_F(ModesTest, BothRadiosAreReadEveryTime) {
    view.currentRow = 2;
    editRadio.checked = false;
    browseRadio.checked = false;
    // With neither radio checked the click does nothing: edit mode is not a fallback for browse
    // mode being off, nor the other way round.
    DoubleClick(150);
    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_TRUE(shell.opened.empty());

    // Not possible with one radio group, but each branch stands on its own.
    editRadio.checked = true;
    browseRadio.checked = true;
    DoubleClick(150);
    EXPECT_TRUE(editBox.IsVisible());
    EXPECT_EQ(editor.Column(), 2);
    EXPECT_EQ(shell.opened, std::vector<Text>{"http://www.example.com"});
}

}  // namespace
}  // namespace hetian
