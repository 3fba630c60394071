// The double-click on the grid in edit and browse mode: edit mode starts the
// cell editor, browse mode opens the row's web address, and only that.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "core/RecordGrid.h"
#include "editor/CellEditor.h"
#include "editor/Modes.h"
#include "support/FakePorts.h"

namespace hetian {
namespace {

using testing::FakeControl;
using testing::FakeGridView;
using testing::FakeShell;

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
        model.SetListener([this](RecordGrid::Change) { ++gridChanges; });
        editRadio.checked = true;
    }

    void SetBrowseMode(bool browse) {
        editRadio.checked = !browse;
        browseRadio.checked = browse;
    }
    void DoubleClick(int x, int y = 10) {
        OnGridDoubleClick({editRadio, browseRadio, editor, {model, view}, shell}, x, y, 0);
    }

    RecordGrid model;
    FakeGridView view;
    FakeControl editBox;
    FakeControl editRadio;    // 单选框1
    FakeControl browseRadio;  // 单选框2
    FakeShell shell;
    CellEditor editor;
    int gridChanges = 0;
};

TEST_F(ModesTest, EditModeStartsTheEditorAndOpensNothing) {
    view.currentRow = 2;
    DoubleClick(150, 400);
    EXPECT_TRUE(editBox.IsVisible());
    EXPECT_EQ(editor.Row(), 2);
    EXPECT_EQ(editor.Column(), 2);
    EXPECT_EQ(editBox.GetText(), "site 2");
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(ModesTest, BrowseModeOpensTheRowsAddressWhateverTheColumn) {
    SetBrowseMode(true);
    view.currentRow = 2;
    const std::vector<int> xs{0, 1, 150, 250, 370, 5000};
    for (int x : xs) DoubleClick(x);
    EXPECT_EQ(shell.opened, std::vector<Text>(xs.size(), "http://www.example.com"));
    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_EQ(editBox.focusCount, 0);
    EXPECT_EQ(gridChanges, 0);
}

struct BrowseCase {
    const char* what;
    std::string cell;
    std::vector<Text> opened;
};
void PrintTo(const BrowseCase& c, std::ostream* os) {
    *os << c.what;
}

class ModesBrowseTest : public ModesTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(ModesBrowseTest, OpensOnlyWebAddresses) {
    const BrowseCase& c = GetParam();
    model.SetCell(1, kWebAddressColumn, c.cell);
    SetBrowseMode(true);
    view.currentRow = 1;
    DoubleClick(150);
    EXPECT_EQ(shell.opened, c.opened);
}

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
        BrowseCase{"site name, not an address", "\xD0\xC7\xBA\xD3", {}}));  // 星河

TEST_F(ModesTest, BrowseModeWithoutSelectedRowOpensNothing) {
    SetBrowseMode(true);
    view.currentRow = -1;  // row 0 holds an address, but no row is current
    DoubleClick(150);
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(ModesTest, BrowseModeLeavesAnOpenEditorAndTheGridAlone) {
    view.currentRow = 2;
    DoubleClick(150);
    const Rect placed = editBox.GetBounds();
    editBox.SetText("typed");

    SetBrowseMode(true);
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
