// The summary strip and the promotional strip of the real main window:
// each caption's ink stays out of the boxes and links, under the prefix's
// 宋体 and under a font with narrower blanks and wider letters; the links show
// their whole text; the summary boxes hold a whole line of digits.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// The label as it paints itself (WM_PRINTCLIENT) over a sentinel colour:
// a pixel of any other colour is ink.
class LabelPicture {
  public:
    explicit LabelPicture(HWND label) {
        RECT client{};
        GetClientRect(label, &client);
        width_ = client.right;
        height_ = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        WindowDC screen(nullptr);
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<const DWORD*>(bits);
        MemoryDC dc(CreateCompatibleDC(screen.Get()));
        SelectedObject selected(dc.Get(), bitmap_.Get());
        Brush sentinel(CreateSolidBrush(kSentinel));
        FillRect(dc.Get(), &client, sentinel.Get());
        SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
        GdiFlush();
    }
    bool InkAt(int x, int y) const {
        const DWORD p = pixels_[y * width_ + x];  // 0x00RRGGBB
        return (p & 0xFFFFFF) !=
               ((GetRValue(kSentinel) << 16) | (GetGValue(kSentinel) << 8) | GetBValue(kSentinel));
    }
    // Ink pixels with x in [left, right).
    int InkIn(int left, int right) const {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = std::max(0, left); x < std::min(right, width_); ++x) count += InkAt(x, y);
        return count;
    }

  private:
    Bitmap bitmap_;
    const DWORD* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
};

class StripLookWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { DeclareDpiAwareness(); }
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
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

    // Under the label's font: no ink inside an obstacle, and ink before
    // each obstacle (the caption that belongs to it).
    void ExpectCaptionsBesideTheirBoxes(Id labelId, const std::vector<Id>& obstacles) {
        HWND label = Control(labelId);
        const LabelPicture picture(label);
        const auto spans = Spans(label, obstacles);
        int previousRight = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "obstacle " << obstacles[i]);
            EXPECT_EQ(picture.InkIn(spans[i].first, spans[i].second), 0) << "ink under it";
            EXPECT_GT(picture.InkIn(previousRight, spans[i].first), 0) << "its caption";
            previousRight = spans[i].second;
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

TEST_F(StripLookWindowTest, LinksShowTheirWholeText) {
    for (Id link : kLinks) {
        SCOPED_TRACE(link);
        RECT client{};
        GetClientRect(Control(link), &client);
        EXPECT_LE(TextWidthOf(Control(link)), client.right) << "the address is not cut";
        EXPECT_GE(client.bottom, LineHeightOf(Control(link))) << "the descenders show";
    }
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
