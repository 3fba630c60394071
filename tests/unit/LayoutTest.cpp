// The remembered layout: the [界面] section written and read back, values
// that are not whole or sensible ignored, other sections kept; and a window
// stored off every monitor brought back onto the nearest one.
#include <gtest/gtest.h>

#include <string>

#include "core/GbkText.h"
#include "ledger/WindowPlacement.h"
#include "store/layout/LayoutStore.h"
#include "support/MemoryFileSystem.h"

namespace hetian {
namespace {

using testing::MemoryFileSystem;

const std::filesystem::path kFile = "/app/data.ini";

// Goes through the stored bytes and back: StoreLayout writes into a file that already holds rows,
// then a snapshot taken afterwards is parsed and compared with what was put in.
TEST(LayoutStore, WrittenAndReadBackBesideTheOtherSections) {
    MemoryFileSystem files;
    const std::string rows = "[\xCA\xFD\xBE\xDD]\r\n\xD7\xDC\xCA\xFD=1\r\n1=a" +
                             std::string(19, '|') + "\r\n";  // [数据] 总数=1 and a row
    files.SetFile(kFile, rows);
    DataFile file(files, kFile);
    ColumnLayout columns = DefaultColumnLayout();
    columns.widths[2] = 155;
    // Swapping two entries keeps the order a permutation of the 20 columns; an order naming a
    // column twice would be refused on reading.
    std::swap(columns.order[2], columns.order[4]);
    // A negative left edge has to survive the round trip, since a window may stand partly off the
    // screen or on a monitor left of the main one.
    const WindowBox box{-30, 20, 900, 700, true};
    ASSERT_TRUE(StoreLayout(file, columns, box));

    std::string bytes;
    files.GetFile(kFile, bytes);
    // Comparing just the first rows.size() bytes lets the new section follow the rows, yet fails
    // if an earlier byte changed or moved.
    EXPECT_EQ(bytes.compare(0, rows.size(), rows), 0);  // the rows as they were
    EXPECT_NE(bytes.find(Utf8ToGbk("[界面]")), std::string::npos);

    const StoredLayout read = ReadStoredLayout(file.TakeSnapshot());
    ASSERT_TRUE(read.hasColumns);
    EXPECT_EQ(read.columns.widths, columns.widths);
    EXPECT_EQ(read.columns.order, columns.order);
    EXPECT_EQ(read.columns.widths[5], 0);  // the hidden column stays hidden
    ASSERT_TRUE(read.hasWindow);
    EXPECT_EQ(read.window.left, -30);
    EXPECT_EQ(read.window.width, 900);
    EXPECT_TRUE(read.window.maximised);
}

TEST(LayoutStore, ValuesThatAreNotWholeOrSensibleAreIgnored) {
    const std::string widths = "40,70,60,100,100,0,70,70,70,70,70,70,70,80,70,70,50,70,50,70";
    const std::string order = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19";
    struct Case {
        const char* what;
        std::string widths, order, window;
        // The two results are judged apart: widths and order stand or fall together, while a bad
        // window leaves good columns usable, as in "not a number".
        bool columns, hasWindow;
    };
    // Each bad value differs from a good one in one respect. Cutting at the last comma leaves 19
    // widths; replacing the leading "40" gives -1. A width of 0 is accepted for a column, which
    // hides it, but not for the window. "3x" is refused, not read as 3.
    const Case cases[] = {
        {"good", widths, order, "1,2,300,400", true, true},
        {"19 widths", widths.substr(0, widths.rfind(',')), order, "1,2,300,400", false, true},
        {"a column twice", widths, "0,0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19", "", false,
         false},
        {"a column past 19", widths, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,20", "", false,
         false},
        {"a negative width", "-1" + widths.substr(2), order, "1,2,0,400", false, false},
        {"not a number", widths, order, "1,2,3x,400", true, false},
        {"huge", widths, order, "1,2,300,99999999", true, false},
        {"empty", "", "", "", false, false},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        files.SetFile(kFile, Utf8ToGbk("[界面]\r\n列宽=" + c.widths + "\r\n列序=" + c.order +
                                       "\r\n窗口=" + c.window + "\r\n"));
        DataFile file(files, kFile);
        const StoredLayout read = ReadStoredLayout(file.TakeSnapshot());
        EXPECT_EQ(read.hasColumns, c.columns) << c.what;
        EXPECT_EQ(read.hasWindow, c.hasWindow) << c.what;
    }
}

TEST(WindowPlacement, OffEveryMonitorComesBackOnTheNearest) {
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
    struct Case {
        const char* what;
        ScreenRect window, placed;
    };
    // Windows are left, top, right, bottom. "far right" is 800 wide, so it moves to 3200 - 800 =
    // 2400 and keeps its top of 100. A top of -10 stays but -15 is moved to 0. The 4000 by 4000
    // window is cut to the first monitor's 1920 by 1040.
    const Case cases[] = {
        {"on the first", {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"across both", {1800, 100, 2600, 700}, {1800, 100, 2600, 700}},
        {"partly off, title reachable", {-700, 10, 100, 600}, {-700, 10, 100, 600}},
        {"far right", {5000, 100, 5800, 700}, {2400, 100, 3200, 700}},
        {"above", {100, -900, 900, -300}, {100, 0, 900, 600}},
        {"title above the top", {100, -15, 900, 585}, {100, 0, 900, 600}},
        {"half the title on screen", {100, -10, 900, 590}, {100, -10, 900, 590}},
        {"too big for any", {-5000, -5000, -1000, -1000}, {0, 0, 1920, 1040}},
    };
    for (const Case& c : cases) {
        const ScreenRect got = PlaceOnMonitors(c.window, two);
        EXPECT_EQ(got.left, c.placed.left) << c.what;
        EXPECT_EQ(got.top, c.placed.top) << c.what;
        EXPECT_EQ(got.right, c.placed.right) << c.what;
        EXPECT_EQ(got.bottom, c.placed.bottom) << c.what;
    }
    // With no monitors there is no nearest one, so the window keeps its position.
    const ScreenRect none = PlaceOnMonitors({5000, 5000, 5100, 5100}, {});
    EXPECT_EQ(none.left, 5000);
}

}  // namespace
}  // namespace hetian
