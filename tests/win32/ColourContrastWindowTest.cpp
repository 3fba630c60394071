// Every text of the real main window reads: for the program's own look and
// for each of the 33 skins, the colours the window really paints a text
// with (its WM_CTLCOLOR* answers, the grid's colours, the title bar's) have
// a contrast of at least 4.5:1 on what lies behind the text.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/SkinCatalogueIds.h"
#include "skin/format/SkinFormat.h"
#include "win32/MainWindow.h"
#include "win32/Win32Skins.h"
#include "support/FakePorts.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace control;
using namespace testkit;

SkinColour ColourOf(COLORREF c) {
    return SkinColour{GetRValue(c), GetGValue(c), GetBValue(c)};
}

struct Answer {
    COLORREF text = 0;
    std::optional<COLORREF> back;  // none: the text is drawn transparently
};

class ColourContrastWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = OpenMainWindow(folder_.Path(), messages_, shell_);
        ASSERT_NE(window_, nullptr);
    }
    HWND Control(Id id) { return window_->Control(id); }

    // What the control's parent answers when the control asks for its
    // colours, as the control itself asks.
    Answer AnswerFor(HWND control, UINT message) {
        HDC dc = GetDC(control);
        SetBkMode(dc, OPAQUE);
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(control), message,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(control)));
        Answer answer;
        answer.text = GetTextColor(dc);
        const bool transparent = GetBkMode(dc) == TRANSPARENT;
        ReleaseDC(control, dc);
        LOGBRUSH logBrush{};
        if (!transparent && brush != nullptr &&
            GetObjectW(brush, sizeof logBrush, &logBrush) == sizeof logBrush &&
            logBrush.lbStyle == BS_SOLID)
            answer.back = logBrush.lbColor;
        return answer;
    }

    // The colour behind a transparent text of the main window or of a group
    // box: what the group box is filled with, or the window's background.
    COLORREF BackgroundBehind(HWND control, const std::optional<SkinLook>& look) {
        HWND parent = GetParent(control);
        if (parent != window_->Handle()) {
            const Answer group = AnswerFor(parent, WM_CTLCOLORSTATIC);
            if (group.back)
                return *group.back;
        }
        return look ? RGB(look->Colour(SkinRole::WindowBackground).r,
                          look->Colour(SkinRole::WindowBackground).g,
                          look->Colour(SkinRole::WindowBackground).b)
                    : GetSysColor(COLOR_BTNFACE);
    }

    void ExpectReadable(const char* what, COLORREF text, COLORREF back) {
        const double ratio = ContrastRatio(ColourOf(text), ColourOf(back));
        EXPECT_GE(ratio, 4.5) << what << std::hex << ": text " << text << " on " << back;
    }

    void ExpectEveryTextReadable(const std::optional<SkinLook>& look) {
        struct Text {
            Id id;
            UINT message;
        };
        const Text texts[] = {
            {kSummaryCaptions, WM_CTLCOLORSTATIC},   {kPromoStrip, WM_CTLCOLORSTATIC},
            {kFirstPromoLink, WM_CTLCOLORSTATIC},    {kSecondPromoLink, WM_CTLCOLORSTATIC},
            {kIncomeBox, WM_CTLCOLORSTATIC},         {kExpenseBox, WM_CTLCOLORSTATIC},
            {kNetProfitBox, WM_CTLCOLORSTATIC},      {kTotalBox, WM_CTLCOLORSTATIC},
            {kEditModeRadio, WM_CTLCOLORSTATIC},     {kBrowseModeRadio, WM_CTLCOLORSTATIC},
            {kInstructionsPanel, WM_CTLCOLORSTATIC}, {kCellEditor, WM_CTLCOLOREDIT},
            {kScratchLine, WM_CTLCOLOREDIT},
        };
        for (const Text& t : texts) {
            SCOPED_TRACE(t.id);
            const Answer answer = AnswerFor(Control(t.id), t.message);
            ExpectReadable("control", answer.text,
                           answer.back ? *answer.back : BackgroundBehind(Control(t.id), look));
        }
        HWND grid = Control(kGrid);
        ExpectReadable("grid", static_cast<COLORREF>(SendMessageW(grid, LVM_GETTEXTCOLOR, 0, 0)),
                       static_cast<COLORREF>(SendMessageW(grid, LVM_GETTEXTBKCOLOR, 0, 0)));
        // The title bar as the system draws it, active and inactive (in a
        // skin the engine draws it: TitleBarWindowTest measures that one).
        ExpectReadable("active title", GetSysColor(COLOR_CAPTIONTEXT),
                       GetSysColor(COLOR_ACTIVECAPTION));
        ExpectReadable("active title gradient", GetSysColor(COLOR_CAPTIONTEXT),
                       GetSysColor(COLOR_GRADIENTACTIVECAPTION));
        ExpectReadable("inactive title", GetSysColor(COLOR_INACTIVECAPTIONTEXT),
                       GetSysColor(COLOR_INACTIVECAPTION));
        ExpectReadable("inactive title gradient", GetSysColor(COLOR_INACTIVECAPTIONTEXT),
                       GetSysColor(COLOR_GRADIENTINACTIVECAPTION));
        if (!look) {
            ExpectReadable("button", GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
        }
    }

    ProgramFolder folder_{L"contrast"};
    testing::FakeMessages messages_;
    testing::FakeShell shell_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(ColourContrastWindowTest, EveryTextOfEveryLookReads) {
    {
        SCOPED_TRACE("the program's own look");
        ExpectEveryTextReadable(std::nullopt);
    }
    ResourceSkinCatalogue catalogue(GetModuleHandleW(nullptr));
    for (int n = 1; n <= kSkinCount; ++n) {
        SendMessageW(Control(kNextSkinButton), BM_CLICK, 0, 0);
        const std::string_view bytes = catalogue.Skin(n);
        SkinLook look;
        ASSERT_EQ(ParseSkin(bytes.data(), bytes.size(), look), SkinParseError::None) << n;
        SCOPED_TRACE(::testing::Message() << "skin " << n);
        ExpectEveryTextReadable(look);
    }
}

}  // namespace
}  // namespace hetian::win32
