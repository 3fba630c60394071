// CellEditor against the in-memory grid view and edit box: where the editor
// lands for a double-click, when no edit starts, and what a commit writes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "core/RecordGrid.h"
#include "core/Texts.h"
#include "editor/CellEditor.h"
#include "support/FakePorts.h"

namespace hetian {

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

using testing::FakeControl;
using testing::FakeGridView;

// Every cell holds a text naming it; column 0 holds the row number, as the
// loader and the add-row command fill it.
std::string CellName(int row, int column) {
    return "r" + std::to_string(row) + "c" + std::to_string(column);
}

void FillGrid(RecordGrid& model, int rows) {
    for (int r = 0; r < rows; ++r) {
        model.InsertRow(r, IntToText(r + 1));
        for (int c = 1; c < RecordGrid::kColumns; ++c) model.SetCell(r, c, CellName(r, c));
    }
}

// An edit box that logs the calls the editor makes, to check their order.
class LoggingEditBox : public FakeControl {
  public:
    void SetVisible(bool visible) override {
        log.push_back(visible ? "show" : "hide");
        FakeControl::SetVisible(visible);
    }
    void SetBounds(const Rect& bounds) override {
        log.push_back("bounds");
        FakeControl::SetBounds(bounds);
    }
    void Focus() override {
        log.push_back("focus");
        FakeControl::Focus();
    }
    void SetText(const Text& text) override {
        log.push_back("set text");
        FakeControl::SetText(text);
    }
    Text GetText() override {
        log.push_back("get text");
        return FakeControl::GetText();
    }
    void SelectText(int start, int end) override {
        log.push_back("select " + std::to_string(start) + ".." + std::to_string(end));
        FakeControl::SelectText(start, end);
    }
    std::vector<std::string> log;
};

class CellEditorTest : public ::testing::Test {
  protected:
    CellEditorTest() {
        FillGrid(model, 8);
        editor.Bind({model, view}, editBox);
        model.SetListener([this](RecordGrid::Change) { ++gridChanges; });
    }

    RecordGrid model;
    FakeGridView view;
    FakeControl editBox{"", {0, 0, 10, 10}, true};
    CellEditor editor;
    int gridChanges = 0;
};

TEST(CellEditorLifecycle, StartsEmptyAndBindStoresHidesAndSetsUpTheGrid) {
    CellEditor editor;
    EXPECT_EQ(editor.Grid().model, nullptr);
    EXPECT_EQ(editor.Grid().view, nullptr);
    EXPECT_EQ(editor.EditBox(), nullptr);
    EXPECT_EQ(editor.Column(), 0);
    EXPECT_EQ(editor.Row(), 0);

    RecordGrid model;
    FakeGridView view;
    FakeControl editBox("", {}, true);
    editor.Bind({model, view}, editBox);
    EXPECT_EQ(editor.Grid().model, &model);
    EXPECT_EQ(editor.Grid().view, &view);
    EXPECT_EQ(editor.EditBox(), &editBox);
    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_EQ(view.imagesInstalled, 1);  // one call covers the grid and its header
    EXPECT_TRUE(view.gridLines);         // on when left out
    EXPECT_EQ(editor.Column(), 0);
    EXPECT_EQ(editor.Row(), 0);
}

TEST(CellEditorLifecycle, BindCanLeaveGridLinesOff) {
    RecordGrid model;
    FakeGridView view;
    view.gridLines = true;
    FakeControl editBox;
    CellEditor editor;
    editor.Bind({model, view}, editBox, false);
    EXPECT_FALSE(view.gridLines);
    EXPECT_EQ(view.imagesInstalled, 1);
}

TEST(CellEditorLifecycle, UnboundEditorTouchesNothing) {
    FakeGridView view;
    view.currentRow = 2;
    CellEditor editor;
    editor.BeginEditAt(150);
    editor.Commit();
    editor.OnEditorKeyPressed(13, 0);
    EXPECT_EQ(editor.Row(), 0);
    EXPECT_EQ(editor.HeaderHeight(), 0);
}

struct HeaderCase {
    const char* what;
    bool shown;
    int windowHeight;
    int expected;
};
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.what;
}

class CellEditorHeaderTest : public CellEditorTest,
                             public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CellEditorHeaderTest, HeaderHeight) {
    const HeaderCase& c = GetParam();
    view.headerShown = c.shown;
    view.headerHeight = c.windowHeight;
    EXPECT_EQ(editor.HeaderHeight(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CellEditorHeaderTest,
                         ::testing::Values(HeaderCase{"shown", true, 20, 20},
                                           HeaderCase{"shown, taller", true, 27, 27},
                                           HeaderCase{"rectangle not had", true, 0, 0},
                                           HeaderCase{"switched off", false, 20, 0}));

// Where the edit box lands. The default grid is at left 1, top 124, with the
// program's column widths: 40 70 60 100 100 0 70 ... (column edges at 0, 40,
// 110, 170, 270, 370, 370, 440, ..., 1250, 1320).
struct PlaceCase {
    const char* what;
    int x;
    int currentRow;
    int firstVisibleRow;
    bool headerShown;
    int headerHeight;
    Rect gridBounds;
    int column;
    Rect editBox;
    int scrollX = 0;    // the grid's horizontal scroll position
    int rowPitch = 25;  // as the list view measures it
    int dpi = 96;
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.what;
}

constexpr Rect kGrid{1, 124, 775, 525};

class CellEditorPlaceTest : public CellEditorTest,
                            public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CellEditorPlaceTest, PlacesTheEditorInsideTheCell) {
    const PlaceCase& c = GetParam();
    view.currentRow = c.currentRow;
    view.firstVisibleRow = c.firstVisibleRow;
    view.headerShown = c.headerShown;
    view.headerHeight = c.headerHeight;
    view.bounds = c.gridBounds;
    view.scrollX = c.scrollX;
    view.rowPitch = c.rowPitch;
    view.dpi = c.dpi;

    editor.BeginEditAt(c.x);

    EXPECT_EQ(editor.Row(), c.currentRow);
    EXPECT_EQ(editor.Column(), c.column);
    EXPECT_TRUE(editBox.IsVisible());
    EXPECT_EQ(editBox.GetBounds(), c.editBox);
    EXPECT_EQ(editBox.focusCount, 1);
    EXPECT_EQ(editBox.GetText(), model.GetCell(c.currentRow, c.column));
    EXPECT_FALSE(editBox.GetText().empty());
    EXPECT_EQ(gridChanges, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CellEditorPlaceTest,
    ::testing::Values(
        // Column 2 (110..170): cell 114, 198, 60 x 25.
        PlaceCase{"worked example", 150, 2, 0, true, 20, kGrid, 2, {115, 199, 58, 23}},
        // Column 0: grid left + 4, grid top + h + 5, 38 x 23, the row number.
        PlaceCase{"column 0, left end", 1, 0, 0, true, 20, kGrid, 0, {5, 149, 38, 23}},
        PlaceCase{"column 0, right end", 39, 0, 0, true, 20, kGrid, 0, {5, 149, 38, 23}},
        PlaceCase{
            "column 1 just right of its edge", 41, 0, 0, true, 20, kGrid, 1, {45, 149, 68, 23}},
        PlaceCase{"row 5, not scrolled", 150, 5, 0, true, 20, kGrid, 2, {115, 274, 58, 23}},
        // Three rows scrolled: 75 pixels higher than the case above.
        PlaceCase{"row 5, three rows scrolled", 150, 5, 3, true, 20, kGrid, 2, {115, 199, 58, 23}},
        // v = 1 - 4 = -3: above the grid's rows, not clipped.
        PlaceCase{"row above the visible area", 150, 1, 4, true, 20, kGrid, 2, {115, 74, 58, 23}},
        PlaceCase{"header switched off", 150, 0, 0, false, 20, kGrid, 2, {115, 129, 58, 23}},
        PlaceCase{"taller header", 150, 0, 0, true, 27, kGrid, 2, {115, 156, 58, 23}},
        PlaceCase{"header rectangle not had", 150, 0, 0, true, 0, kGrid, 2, {115, 129, 58, 23}},
        // Column 6 starts where the collapsed column 5 does (370).
        PlaceCase{
            "column after the collapsed one", 371, 0, 0, true, 20, kGrid, 6, {375, 149, 68, 23}},
        PlaceCase{"last column", 1319, 0, 0, true, 20, kGrid, 19, {1255, 149, 68, 23}},
        PlaceCase{"grid elsewhere in the window",
                  150,
                  2,
                  0,
                  true,
                  20,
                  Rect{10, 50, 300, 200},
                  2,
                  {124, 125, 58, 23}},
        // Scrolled right by 90: x 150 is content x 240, column 3 (170..270),
        // whose left edge shows at 80.
        PlaceCase{"scrolled right", 150, 0, 0, true, 20, kGrid, 3, {85, 149, 98, 23}, 90},
        // Scrolled to the last columns: content x 1300 is column 19.
        PlaceCase{
            "scrolled to the last column", 600, 0, 0, true, 20, kGrid, 19, {555, 149, 68, 23}, 700},
        // The pitch the list view has, with the offsets at 192 DPI:
        // 40 + 29 * 5 + 124 + 4 + 4 and 110 + 1 + 6, inset by 2.
        PlaceCase{"measured pitch at 192 DPI",
                  150,
                  5,
                  0,
                  true,
                  40,
                  kGrid,
                  2,
                  {119, 319, 56, 25},
                  0,
                  29,
                  192},
        PlaceCase{"no row measured: the default pitch",
                  150,
                  2,
                  0,
                  true,
                  20,
                  kGrid,
                  2,
                  {115, 199, 58, 23},
                  0,
                  0}));

// The text is read back once it is loaded (a commit of that same text
// changes nothing) and selected whole, so typing replaces it.
TEST_F(CellEditorTest, ShowsThenPlacesThenFocusesThenLoadsAndSelectsTheText) {
    LoggingEditBox box;
    editor.Bind({model, view}, box);
    box.log.clear();
    view.currentRow = 2;
    editor.BeginEditAt(150);
    EXPECT_EQ(box.log, (std::vector<std::string>{"show", "bounds", "focus", "set text", "get text",
                                                 "select 0..-1"}));
}

TEST_F(CellEditorTest, ShowEditorAtInsetsTheRectangleByOnePixel) {
    view.currentRow = 4;
    editor.BeginEditAt(150);
    editor.ShowEditorAt(-20, 300, 10, 40);
    EXPECT_EQ(editBox.GetBounds(), (Rect{-19, 301, 8, 38}));
    EXPECT_EQ(editBox.GetText(), CellName(4, 2));
}

// x values that hit no column: 0, every column edge, right of the last column
// (and the collapsed column 5, whose edges are both 370).
std::vector<int> MissingXs() {
    std::vector<int> xs{0, -5, 5000};
    int edge = 0;
    for (const auto& column : texts::kColumns) {
        edge += column.width;
        // The collapsed column's two edges are one x, tested once.
        if (xs.back() != edge)
            xs.push_back(edge);
    }
    return xs;
}

class CellEditorMissTest : public CellEditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(CellEditorMissTest, NoEditStartsAndTheColumnStays) {
    view.currentRow = 1;
    editor.BeginEditAt(150);  // an earlier edit in column 2
    editor.Commit();
    const int focused = editBox.focusCount;
    const int loaded = editBox.setTextCount;

    view.currentRow = 4;
    editor.BeginEditAt(GetParam());

    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_EQ(editor.Column(), 2);
    EXPECT_EQ(editor.Row(), 4);
    EXPECT_EQ(editBox.focusCount, focused);
    EXPECT_EQ(editBox.setTextCount, loaded);
}

INSTANTIATE_TEST_SUITE_P(Edges, CellEditorMissTest, ::testing::ValuesIn(MissingXs()));

TEST_F(CellEditorTest, ColumnOfWidthOneIsNeverHit) {
    view.widths[5] = 1;  // column 5 spans 370..371, column 6 starts at 371
    view.currentRow = 0;
    editor.BeginEditAt(371);
    EXPECT_FALSE(editBox.IsVisible());
    editor.BeginEditAt(372);
    EXPECT_TRUE(editBox.IsVisible());
    EXPECT_EQ(editor.Column(), 6);
}

TEST_F(CellEditorTest, GridWithoutColumnsStartsNothing) {
    view.widths.clear();
    view.currentRow = 0;
    editor.BeginEditAt(150);
    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_EQ(editBox.focusCount, 0);
}

TEST_F(CellEditorTest, NoSelectedRowRemembersMinusOneAndShowsNothing) {
    view.currentRow = 2;
    editor.BeginEditAt(150);
    editor.Commit();
    view.currentRow = -1;
    editor.BeginEditAt(45);
    EXPECT_EQ(editor.Row(), -1);
    EXPECT_EQ(editor.Column(), 2);
    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_EQ(editBox.focusCount, 1);
}

TEST_F(CellEditorTest, CommitWritesTheTextAndHides) {
    view.currentRow = 2;
    editor.BeginEditAt(150);
    editBox.SetText("typed");
    editor.Commit();
    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_EQ(model.GetCell(2, 2), "typed");
    EXPECT_EQ(model.GetCell(2, 1), CellName(2, 1));
    EXPECT_EQ(model.GetCell(2, 3), CellName(2, 3));
    EXPECT_EQ(model.GetCell(1, 2), CellName(1, 2));

    // Committing again writes the box's current text into the same cell.
    editBox.SetText("again");
    editor.Commit();
    EXPECT_EQ(model.GetCell(2, 2), "again");
    EXPECT_EQ(model.GetCell(3, 2), CellName(3, 2));
}

TEST_F(CellEditorTest, CommitHidesBeforeReadingTheText) {
    LoggingEditBox box;
    editor.Bind({model, view}, box);
    view.currentRow = 2;
    editor.BeginEditAt(150);
    box.log.clear();
    editor.Commit();
    EXPECT_EQ(box.log, (std::vector<std::string>{"hide", "get text"}));
}

// Hiding the focused edit box makes it lose the focus, which commits again
// from inside the first commit.
class FocusLosingEditBox : public FakeControl {
  public:
    void SetVisible(bool visible) override {
        const bool wasVisible = IsVisible();
        FakeControl::SetVisible(visible);
        if (wasVisible && !visible && editor != nullptr)
            editor->OnEditorFocusLost();
    }
    CellEditor* editor = nullptr;
};

TEST_F(CellEditorTest, CommitRaisedAgainByTheFocusLossWritesTheSameText) {
    FocusLosingEditBox box;
    box.editor = &editor;
    editor.Bind({model, view}, box);
    view.currentRow = 6;
    editor.BeginEditAt(300);
    box.SetText("new text");
    editor.OnEditorKeyPressed(13, 0);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ(model.GetCell(6, 4), "new text");
}

TEST_F(CellEditorTest, CommitStoresARowSafeText) {
    view.currentRow = 2;
    editor.BeginEditAt(150);
    editBox.SetText("a|b\r\nc");
    editor.Commit();
    EXPECT_EQ(model.GetCell(2, 2),
              "a\xA3\xFC"
              "b c");
}

TEST_F(CellEditorTest, CommitOutsideTheGridChangesNothing) {
    for (int row : {-1, 8, 1000}) {
        view.currentRow = row;
        editor.BeginEditAt(150);
        editBox.SetText("typed");
        editor.Commit();
        EXPECT_FALSE(editBox.IsVisible()) << row;
    }
    EXPECT_EQ(gridChanges, 0);
    EXPECT_EQ(model.RowCount(), 8);
}

// A dragged header: columns 2 and 1 swapped, shown as 0 (0..40), 2 (40..100),
// 1 (100..170). The editor opens on the column shown under x.
TEST_F(CellEditorTest, DraggedColumnsAreTakenInTheirShownOrder) {
    view.order = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    view.currentRow = 1;
    editor.BeginEditAt(50);
    EXPECT_EQ(editor.Column(), 2);
    EXPECT_EQ(editBox.GetBounds().left, 1 + 40 + 3 + 1);
    editor.Commit();
    editor.BeginEditAt(150);
    EXPECT_EQ(editor.Column(), 1);
    EXPECT_EQ(editor.ColumnLeft(3), 170);
    // An order that is not one of the columns counts as index order.
    view.order = {0, 0, 1};
    editor.Commit();
    editor.BeginEditAt(50);
    EXPECT_EQ(editor.Column(), 1);
}

struct KeyCase {
    const char* what;
    int keyCode;
    int keyState;
    bool commits;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.what;
}

class CellEditorKeyTest : public CellEditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CellEditorKeyTest, OnlyEnterAndTabCommit) {
    const KeyCase& c = GetParam();
    view.currentRow = 3;
    editor.BeginEditAt(150);
    editBox.SetText("typed");
    editor.OnEditorKeyPressed(c.keyCode, c.keyState);
    EXPECT_EQ(editBox.IsVisible(), !c.commits);
    EXPECT_EQ(model.GetCell(3, 2), c.commits ? "typed" : CellName(3, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CellEditorKeyTest,
    ::testing::Values(KeyCase{"Enter", 13, 0, true}, KeyCase{"Enter with Shift", 13, 1, true},
                      KeyCase{"Escape does not cancel", 27, 0, false}, KeyCase{"Tab", 9, 0, true},
                      KeyCase{"Shift+Tab", 9, 1, true}, KeyCase{"line feed code", 10, 0, false},
                      KeyCase{"letter A", 65, 0, false}, KeyCase{"space", 32, 0, false}));

TEST_F(CellEditorTest, LosingTheFocusCommits) {
    view.currentRow = 0;
    editor.BeginEditAt(20);
    editBox.SetText("9");
    editor.OnEditorFocusLost();
    EXPECT_FALSE(editBox.IsVisible());
    EXPECT_EQ(model.GetCell(0, 0), "9");
}

}  // namespace
}  // namespace hetian
