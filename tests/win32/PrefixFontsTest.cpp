// The fonts of the Wine prefix that the tests and the run command make
// (tests/wine/prefix.reg, lib.sh): "宋体" is a face whose blanks and Latin
// letters are half as wide as an ideograph, as on a Chinese Windows, and
// Wine's symbol font for the caption buttons is there.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "core/win32/Handles.h"

namespace hetian::win32 {
namespace {

struct Widths {
    std::wstring face;  // the face GDI chose
    int blank = 0, letter = 0, digit = 0, ideograph = 0;
};

Widths Measure(const wchar_t* face, int height, int weight, BYTE charset) {
    LOGFONTW logFont{};
    logFont.lfHeight = -height;
    logFont.lfWeight = weight;
    logFont.lfCharSet = charset;
    wcscpy_s(logFont.lfFaceName, face);
    Font font(CreateFontIndirectW(&logFont));
    WindowDC screen(nullptr);
    SelectedObject selected(screen.Get(), font.Get());
    Widths widths;
    wchar_t chosen[LF_FACESIZE] = {};
    GetTextFaceW(screen.Get(), LF_FACESIZE, chosen);
    widths.face = chosen;
    auto width = [&](const wchar_t* text) {
        SIZE size{};
        GetTextExtentPoint32W(screen.Get(), text, 1, &size);
        return static_cast<int>(size.cx);
    };
    widths.blank = width(L" ");
    widths.letter = width(L"a");
    widths.digit = width(L"0");
    widths.ideograph = width(L"\u5b8b");
    return widths;
}

TEST(PrefixFontsTest, SongFaceHasHalfWidthBlanksAndLatin) {
    struct Case {
        const wchar_t* face;
        int height;
        int weight;
    };
    // The faces the window asks for: the GUI font's, and 宋体 in the sizes
    // of the summary strip and the promotional strip.
    const Case cases[] = {
        {L"\u5b8b\u4f53", 12, FW_NORMAL}, {L"\u5b8b\u4f53", 16, FW_NORMAL},
        {L"\u5b8b\u4f53", 16, FW_BOLD},   {L"SimSun", 12, FW_NORMAL},
        {L"MS Shell Dlg", 12, FW_NORMAL}, {L"Tahoma", 12, FW_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "case " << (&c - cases) << ": " << c.height << " px, weight " << c.weight);
        const Widths w = Measure(c.face, c.height, c.weight, GB2312_CHARSET);
        // A bold face drawn by emboldening is one pixel wider per character.
        const int extra = c.weight >= FW_BOLD ? 1 : 0;
        ASSERT_GT(w.ideograph, 0);
        EXPECT_EQ(2 * (w.blank - extra), w.ideograph - extra) << "blank";
        EXPECT_EQ(2 * (w.letter - extra), w.ideograph - extra) << "letter a";
        EXPECT_EQ(2 * (w.digit - extra), w.ideograph - extra) << "digit 0";
    }
}

TEST(PrefixFontsTest, CaptionButtonSymbolFontIsFound) {
    // Wine's user32 asks for "Marlett" to draw the minimise, maximise and
    // close glyphs; any other face would draw the letters 0, 1 and r.
    EXPECT_EQ(Measure(L"Marlett", 16, FW_NORMAL, SYMBOL_CHARSET).face, L"Marlett");
}

}  // namespace
}  // namespace hetian::win32
