// The summary strip, the promotional strip and the usage panel of the real
// main window: each caption's ink stays out of the boxes and links and clear
// of them, on the baseline of the box or link it names, under the prefix's
// 宋体 and under a font with narrower blanks and wider letters; the links show
// their whole text, descenders and underline included; the four summary
// boxes stand on one line and hold a whole line of digits; the usage panel
// lies below the buttons and its lines keep their padding. Run at every DPI
// the prefixes give.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/win32/Handles.h"
#include "win32/Dpi.h"
#include "win32/MainWindow.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

constexpr COLORREF kSentinel = RGB(255, 0, 255);

// The control as it paints itself over a sentinel colour: a pixel of any
// other colour is ink, unless it is the colour most of the control has (a
// box's own background).
class ControlPicture {
  public:
    explicit ControlPicture(HWND control, LPARAM what = PRF_CLIENT)
        : picture_(control, kSentinel, what) {
        std::map<COLORREF, int> counts;
        for (int y = 0; y < picture_.Height(); ++y)
            for (int x = 0; x < picture_.Width(); ++x) ++counts[picture_.At(x, y)];
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most) {
                most = count;
                back_ = colour;
            }
    }
    bool InkAt(int x, int y) const {
        const COLORREF p = picture_.At(x, y);
        return p != kSentinel && p != back_;
    }
    // Ink pixels with x in [left, right).
    int InkIn(int left, int right) const {
        int count = 0;
        for (int y = 0; y < picture_.Height(); ++y)
            for (int x = std::max(0, left); x < std::min(right, picture_.Width()); ++x)
                count += InkAt(x, y);
        return count;
    }
    InkShape ShapeIn(RECT r) const {
        return InkShapeIn(picture_, r, [&](COLORREF p) { return p != kSentinel && p != back_; });
    }
    InkShape Shape() const { return ShapeIn(RECT{0, 0, picture_.Width(), picture_.Height()}); }
    // The pixels of one colour alone (a box's text, not its border).
    InkShape ShapeOf(COLORREF colour) const {
        return InkShapeIn(picture_, RECT{0, 0, picture_.Width(), picture_.Height()},
                          [&](COLORREF p) { return p == colour; });
    }

  private:
    WindowPicture picture_;
    COLORREF back_ = kSentinel;
};

// The words of a caption: its runs of characters other than the blank.
std::vector<std::wstring> WordsOf(const std::wstring& text) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text + L" ") {
        if (c != L' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

HFONT FontOf(HWND control) {
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// The colour a control draws its text in: what its parent answers when it
// asks, as a static control or a read-only edit box asks.
COLORREF TextColourOf(HWND control) {
    WindowDC dc(control);
    SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                 reinterpret_cast<LPARAM>(control));
    return GetTextColor(dc.Get());
}

// Where a point of a window's client area is on the screen.
POINT ClientOrigin(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

class StripLookWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { DeclareDpiAwareness(); }
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
        // Digits in the summary boxes, as after a recalculation.
        for (Id box : {kIncomeBox, kExpenseBox, kNetProfitBox, kTotalBox})
            SetWindowTextW(Control(box), L"35515");
    }
    HWND Control(Id id) { return window_->Control(id); }

    // The obstacles' spans in the label's coordinates, in order.
    std::vector<std::pair<int, int>> Spans(HWND label, const std::vector<Id>& ids) {
        RECT own{};
        GetWindowRect(label, &own);
        std::vector<std::pair<int, int>> spans;
        for (Id id : ids) {
            RECT r{};
            GetWindowRect(Control(id), &r);
            spans.push_back({r.left - own.left, r.right - own.left});
        }
        return spans;
    }

    // Under the label's font: no ink inside an obstacle; before each
    // obstacle its caption (the caption's next word), clear of it by the
    // blank pixels CaptionClearance keeps and on the baseline of the text
    // it names: its ink stands where it stands when the two are drawn on
    // one line.
    void ExpectCaptionsBesideTheirBoxes(Id labelId, const std::vector<Id>& obstacles) {
        HWND label = Control(labelId);
        const ControlPicture picture(label);
        const auto spans = Spans(label, obstacles);
        const std::vector<std::wstring> words = WordsOf(TextOf(label));
        ASSERT_EQ(words.size(), obstacles.size());
        const int labelTop = ClientOrigin(label).y;
        RECT client{};
        GetClientRect(label, &client);
        int previousRight = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "obstacle " << obstacles[i]);
            EXPECT_EQ(picture.InkIn(spans[i].first, spans[i].second), 0) << "ink under it";
            const InkShape caption =
                picture.ShapeIn(RECT{previousRight, 0, spans[i].first, client.bottom});
            previousRight = spans[i].second;
            ASSERT_FALSE(caption.Empty()) << "its caption";
            EXPECT_GE(spans[i].first - caption.box.right, 2)
                << "a blank between it and its caption";
            HWND named = Control(obstacles[i]);
            const InkShape text = ControlPicture(named).ShapeOf(TextColourOf(named));
            ASSERT_FALSE(text.Empty()) << "its text";
            const TextAlone captionAlone(FontOf(label), words[i]);
            const TextAlone textAlone(FontOf(named), TextOf(named));
            EXPECT_EQ(static_cast<int>(labelTop + caption.box.top) -
                          static_cast<int>(ClientOrigin(named).y + text.box.top),
                      textAlone.InkTopAboveBaseline() - captionAlone.InkTopAboveBaseline())
                << "the caption's ink top from its text's: the two on one baseline";
        }
    }

    ProgramFolder folder_{L"striplook"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

// The summary strip's boxes have a caption each, the promotional strip's
// links the name before them; the last summary caption (总收入：) stands
// before the fourth box.
const std::vector<Id> kBoxes = {kIncomeBox, kExpenseBox, kNetProfitBox, kTotalBox};
const std::vector<Id> kLinks = {kFirstPromoLink, kSecondPromoLink};

TEST_F(StripLookWindowTest, CaptionInkStaysOutOfBoxesAndLinksUnderAnyFont) {
    struct FontCase {
        const wchar_t* face;  // nullptr: the window's own font
        int height;
        int weight;
    };
    // The window's own fonts (the prefix's 宋体), then a face with narrow
    // blanks and wide letters, then its bold.
    const FontCase fonts[] = {{nullptr, 0, 0},
                              {L"WenQuanYi Micro Hei", 12, FW_NORMAL},
                              {L"WenQuanYi Micro Hei", 12, FW_BOLD}};
    for (const FontCase& f : fonts) {
        SCOPED_TRACE(f.face ? "WenQuanYi Micro Hei" : "the window's fonts");
        const WPARAM ownSummary = SendMessageW(Control(kSummaryCaptions), WM_GETFONT, 0, 0);
        const WPARAM ownPromo = SendMessageW(Control(kPromoStrip), WM_GETFONT, 0, 0);
        Font summaryFont, promoFont;
        // The test's fonts at the window's DPI, as its own are.
        const int dpi = DpiOf(window_->Handle());
        if (f.face != nullptr) {
            summaryFont.Reset(CreateFontW(-ScaleToDpi(f.height, dpi), 0, 0, 0, f.weight, 0, 0, 0,
                                          DEFAULT_CHARSET, 0, 0, 0, 0, f.face));
            promoFont.Reset(CreateFontW(-ScaleToDpi(f.height + 4, dpi), 0, 0, 0, FW_BOLD, 0, 0, 0,
                                        DEFAULT_CHARSET, 0, 0, 0, 0, f.face));
            SendMessageW(Control(kSummaryCaptions), WM_SETFONT,
                         reinterpret_cast<WPARAM>(summaryFont.Get()), FALSE);
            SendMessageW(Control(kPromoStrip), WM_SETFONT,
                         reinterpret_cast<WPARAM>(promoFont.Get()), FALSE);
        }
        ExpectCaptionsBesideTheirBoxes(kSummaryCaptions, kBoxes);
        ExpectCaptionsBesideTheirBoxes(kPromoStrip, kLinks);
        if (f.face != nullptr) {
            // The window outlives the fonts of this case.
            SendMessageW(Control(kSummaryCaptions), WM_SETFONT, ownSummary, FALSE);
            SendMessageW(Control(kPromoStrip), WM_SETFONT, ownPromo, FALSE);
        }
    }
}

TEST_F(StripLookWindowTest, CaptionTextsReadBackUnchanged) {
    // Drawn in parts, kept whole: the texts are those the labels were made with.
    const std::wstring blanks14(14, L' ');
    EXPECT_EQ(TextOf(Control(kSummaryCaptions)), L"P2P总收入：" + blanks14 + L"P2P总支出：" +
                                                     blanks14 + L"P2P净利润：" + blanks14 +
                                                     L"总收入：");
    EXPECT_EQ(TextOf(Control(kPromoStrip)),
              L"星河驿站：" + std::wstring(27, L' ') + L"松果园：" + std::wstring(15, L' '));
}

TEST_F(StripLookWindowTest, LinksShowTheirWholeUnderlinedAddress) {
    for (Id link : kLinks) {
        SCOPED_TRACE(link);
        const InkShape shown = ControlPicture(Control(link)).Shape();
        const TextAlone whole(FontOf(Control(link)), TextOf(Control(link)));
        // The descenders of g and p and the underline below them included.
        EXPECT_EQ(Drawn(shown.rows), Drawn(whole.Shape()));
    }
}

TEST_F(StripLookWindowTest, SummaryBoxesStandOnOneLine) {
    const RECT first = RectIn(Control(kIncomeBox));
    for (Id box : kBoxes) {
        SCOPED_TRACE(box);
        EXPECT_EQ(RectIn(Control(box)).top, first.top);
        EXPECT_EQ(RectIn(Control(box)).bottom, first.bottom);
    }
}

TEST_F(StripLookWindowTest, UsagePanelLiesBelowTheButtonsWithPaddedLines) {
    SendMessageW(Control(kInstructionsButton), BM_CLICK, 0, 0);
    HWND panel = Control(kInstructionsPanel);
    ASSERT_TRUE(IsVisible(panel));
    // In the order of the main window's children, top first: the button
    // strip over the panel (which would hide the buttons' bottom edges),
    // the panel over the grid.
    std::vector<HWND> order;
    for (HWND child = GetWindow(window_->Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        order.push_back(child);
    auto place = [&](Id id) {
        return std::find(order.begin(), order.end(), Control(id)) - order.begin();
    };
    EXPECT_LT(place(kButtonGroup), place(kInstructionsPanel));
    EXPECT_LT(place(kInstructionsPanel), place(kGrid));
    // Its lines: clear of its left edge (the grid's cells beside it).
    const InkShape lines = ControlPicture(panel, PRF_CLIENT | PRF_ERASEBKGND).Shape();
    ASSERT_FALSE(lines.Empty());
    const int padding = ScaleToDpi(6, DpiOf(window_->Handle()));
    EXPECT_GE(lines.box.left, padding) << "the lines' left padding";
}

TEST_F(StripLookWindowTest, SummaryBoxesHoldAWholeLineOfDigits) {
    for (Id box : kBoxes) {
        SCOPED_TRACE(box);
        RECT client{};
        GetClientRect(Control(box), &client);
        EXPECT_LE(LineHeightOf(Control(box)), client.bottom);
    }
}

}  // namespace
}  // namespace hetian::win32
