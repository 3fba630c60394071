// The grid of the real main window as it draws itself, in the program's own
// look and in each of the 33 skins: every text reads on what it is drawn on
// (plain rows, the selected row with and without the focus, marked cells,
// the header), the selection and the marks stand out, the sort arrow shows
// beside a caption that stays whole, and every caption that fits its column
// is drawn whole (at every DPI the prefixes give: 网址/APP once lost the last
// stroke of its P at 144 DPI). The rows have no image: a dark skin shows no
// white line at their left.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/win32/Handles.h"
#include "skin/SkinCatalogueIds.h"
#include "skin/format/SkinFormat.h"
#include "win32/Dpi.h"
#include "win32/MainWindow.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

double Contrast(COLORREF a, COLORREF b) {
    return ContrastRatio(SkinColour{GetRValue(a), GetGValue(a), GetBValue(a)},
                         SkinColour{GetRValue(b), GetGValue(b), GetBValue(b)});
}

std::string Hex(COLORREF c) {
    char text[8];
    snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// What a rectangle of a picture shows: the colour most of it has (the
// background) and, of the others that cover at least three pixels, the one
// that stands out most from it (the text).
struct Ink {
    COLORREF back = 0;
    COLORREF text = 0;
    int textPixels = 0;
};

Ink InkIn(const WindowPicture& picture, RECT r) {
    std::map<COLORREF, int> counts;
    for (int y = std::max(0, static_cast<int>(r.top));
         y < std::min(picture.Height(), static_cast<int>(r.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(r.left));
             x < std::min(picture.Width(), static_cast<int>(r.right)); ++x)
            ++counts[picture.At(x, y)];
    Ink ink;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            ink.back = colour;
        }
    }
    double best = 0;
    for (const auto& [colour, count] : counts) {
        if (colour == ink.back || count < 3)
            continue;
        const double contrast = Contrast(colour, ink.back);
        if (contrast > best) {
            best = contrast;
            ink.text = colour;
            ink.textPixels = count;
        }
    }
    return ink;
}

class GridLookWindowTest : public GridWindowTest {
  protected:
    static void SetUpTestSuite() { DeclareDpiAwareness(); }
    HWND Header() { return reinterpret_cast<HWND>(SendMessageW(Grid(), LVM_GETHEADER, 0, 0)); }

    // A click on the column's header, as the mouse gives it: it sorts.
    void ClickHeader(int column) {
        RECT item{};
        SendMessageW(Header(), HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        PostMessageW(Header(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(Header(), WM_LBUTTONUP, 0, at);
        PumpPending();
    }
    void ClickCell(int row, int column) {
        const RECT cell = CellRect(row, column);
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        PostMessageW(Grid(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(Grid(), WM_LBUTTONUP, 0, at);
        PumpPending();
    }
    void NextLook() {
        SendMessageW(window_->Control(kNextSkinButton), BM_CLICK, 0, 0);
        PumpPending();
    }

    // Three rows of text, recalculated with two numbers that count
    // differently (row 2, 投资金额; row 1, 网站奖励), row 1 selected.
    void PrepareRows() {
        FillRows(3);
        TypeIntoCell(*window_, 2, 6, "12.5");
        TypeIntoCell(*window_, 1, 7, "7.5");
        SendMessageW(window_->Control(kRecalculateButton), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return App().View().CountsAs(2, 6).has_value(); }));
        ClickCell(1, 1);
        ASSERT_NE(ListView_GetItemState(Grid(), 1, LVIS_SELECTED), 0u);
    }

    // A cell's inside, clear of the grid lines and the current cell's frame.
    RECT Inside(int row, int column) {
        RECT r = CellRect(row, column);
        InflateRect(&r, -4, -3);
        return r;
    }

    // The text of the cell reads on its background; returns the background.
    COLORREF ExpectCellReads(const WindowPicture& grid, int row, int column, const char* what) {
        const Ink ink = InkIn(grid, Inside(row, column));
        EXPECT_GE(ink.textPixels, 3) << what << ": no text drawn";
        EXPECT_GE(Contrast(ink.text, ink.back), 4.5)
            << what << ": text " << Hex(ink.text) << " on " << Hex(ink.back);
        return ink.back;
    }

    void ExpectEveryCellReads(const std::string& look) {
        SCOPED_TRACE(look);
        FocusGrid();
        const WindowPicture focused(Grid());
        SetFocus(window_->Control(kSaveButton));
        PumpPending();
        const WindowPicture unfocused(Grid());
        const COLORREF plain = ExpectCellReads(focused, 0, 2, "a plain row");
        const COLORREF selected = ExpectCellReads(focused, 1, 2, "the selected row, focused");
        const COLORREF inactive = ExpectCellReads(unfocused, 1, 3, "the selected row, unfocused");
        const COLORREF marked = ExpectCellReads(focused, 2, 6, "a marked cell");
        const COLORREF markedSelected = ExpectCellReads(focused, 1, 7, "a marked selected cell");
        ExpectCellReads(unfocused, 0, 3, "a plain row, the grid unfocused");
        EXPECT_NE(selected, plain) << "the selection shows";
        EXPECT_NE(inactive, plain) << "the selection shows without the focus";
        EXPECT_NE(inactive, selected) << "the focus shows";
        EXPECT_NE(marked, plain) << "the mark shows";
        EXPECT_NE(markedSelected, selected) << "the mark shows in the selection";
    }

    // Every caption of the header that fits its column is drawn whole, in a
    // colour that reads; the sorted column has its arrow beside it.
    void ExpectHeaderReads(const std::string& look, int sorted) {
        SCOPED_TRACE(look);
        HWND header = Header();
        const WindowPicture picture(header);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
        const int padding = ScaleToDpi(6, DpiOf(window_->Handle()));
        RECT client{};
        GetClientRect(header, &client);
        for (int c = 0; c < RecordGrid::kColumns; ++c) {
            RECT item{};
            SendMessageW(header, HDM_GETITEMRECT, c, reinterpret_cast<LPARAM>(&item));
            if (item.right > client.right)
                break;  // out of sight
            wchar_t caption[64] = {};
            HDITEMW hdi{};
            hdi.mask = HDI_TEXT;
            hdi.pszText = caption;
            hdi.cchTextMax = 64;
            SendMessageW(header, HDM_GETITEMW, c, reinterpret_cast<LPARAM>(&hdi));
            const TextAlone whole(font, caption);
            if (whole.Advance() + 2 * padding > item.right - item.left)
                continue;  // does not fit: an ellipsis may stand for its end
            SCOPED_TRACE(::testing::Message() << "column " << c);
            RECT inside = item;
            InflateRect(&inside, -1, -1);
            const Ink ink = InkIn(picture, inside);
            EXPECT_GE(Contrast(ink.text, ink.back), 4.5)
                << "caption " << Hex(ink.text) << " on " << Hex(ink.back);
            // The caption: its ink from its first column on, as wide as it
            // is when nothing cuts it; right of it the arrow, in its colour.
            auto inCaptionColour = [&](COLORREF p) { return p == ink.text; };
            const InkShape all = InkShapeIn(picture, inside, inCaptionColour);
            ASSERT_FALSE(all.Empty());
            RECT captionPart = all.box;
            captionPart.right = std::min(all.box.right, all.box.left + whole.InkWidth());
            const InkShape shown = InkShapeIn(picture, captionPart, inCaptionColour);
            EXPECT_EQ(Drawn(shown.rows), Drawn(whole.Shape())) << "the caption is whole";
            RECT right = all.box;
            right.left = captionPart.right + 1;
            const InkShape beside = InkShapeIn(picture, right, inCaptionColour);
            int arrow = 0;
            for (const std::string& row : beside.rows)
                arrow += static_cast<int>(std::count(row.begin(), row.end(), '#'));
            if (c == sorted)
                EXPECT_GE(arrow, 6) << "the sort arrow beside the caption";
            else
                EXPECT_EQ(arrow, 0) << "no arrow on a column not sorted";
        }
    }
};

TEST_F(GridLookWindowTest, EveryCellReadsAndStandsOutInEveryLook) {
    PrepareRows();
    ExpectEveryCellReads("the program's own look");
    for (int n = 1; n <= kSkinCount; ++n) {
        NextLook();
        ExpectEveryCellReads("skin " + std::to_string(n));
    }
}

TEST_F(GridLookWindowTest, EveryCellReadsWhenTheWindowStartsInADarkSkin) {
    for (const char* skin : {"23", "24", "27", "30", "33"}) {
        // 皮肤 in 数据.ini, as the last run left it: the skin goes on as the
        // window is made.
        ASSERT_TRUE(CloseAsTheUserDoes(window_));
        ASSERT_TRUE(WriteFileBytes(program_.DataFile(), "[\xCA\xFD\xBE\xDD]\r\n\xC6\xA4\xB7\xF4=" +
                                                            std::string(skin) + "\r\n"));
        window_ = OpenMainWindow(program_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        ASSERT_LT(RelativeLuminance(GridLookOf(Grid()).back), 0.1) << "the dark skin is on";
        PrepareRows();
        ExpectEveryCellReads(std::string("started in skin ") + skin);
    }
}

TEST_F(GridLookWindowTest, HeaderShowsWholeCaptionsAndTheSortArrowInEveryLook) {
    FillRows(3);
    ClickHeader(6);  // 投资金额, whose caption the arrow once cut to "投..."
    ASSERT_EQ(App().View().Sort().column, 6);
    ExpectHeaderReads("the program's own look", 6);
    for (int n = 1; n <= kSkinCount; ++n) {
        NextLook();
        ExpectHeaderReads("skin " + std::to_string(n), 6);
    }
}

TEST_F(GridLookWindowTest, RowsHaveNoImage) {
    FillRows(3);
    for (int row = 0; row < 3; ++row) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iImage = 0;  // what an unanswered question leaves
        ASSERT_TRUE(SendMessageW(Grid(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.iImage, I_IMAGENONE) << row;
    }
}

}  // namespace
}  // namespace hetian::win32
