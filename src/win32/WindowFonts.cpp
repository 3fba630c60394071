// WindowFonts: the main window's fonts at one DPI and the heights their lines need.
#include "win32/WindowFonts.h"

#include <algorithm>
#include <cwchar>

#include "win32/Dpi.h"

namespace hetian::win32 {

namespace {

Font MakeSongFont(int dpi, bool underline) {
    LOGFONTW font{};
    font.lfHeight = -ScaleToDpi(16, dpi);  // 16-pixel character height at 96 DPI
    font.lfWeight = FW_BOLD;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = GB2312_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    wcscpy_s(font.lfFaceName, L"\u5b8b\u4f53");  // 宋体
    return Font(CreateFontIndirectW(&font));
}

LOGFONTW StockGuiFont() {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font;
}

}  // namespace

int WindowFonts::LineHeight(HFONT font) {
    WindowDC screen(nullptr);
    if (!screen)
        return 0;
    SelectedObject selected(screen.Get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.Get(), &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

int WindowFonts::LinkLineHeight(HFONT font) {
    WindowDC screen(nullptr);
    if (!screen)
        return 0;
    SelectedObject selected(screen.Get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.Get(), &metrics);
    OUTLINETEXTMETRICW outline{};
    outline.otmSize = sizeof outline;
    int below = metrics.tmDescent;
    if (metrics.tmUnderlined && GetOutlineTextMetricsW(screen.Get(), sizeof outline, &outline)) {
        // The underline lies -otmsUnderscorePosition below the baseline,
        // otmsUnderscoreSize rows thick.
        below = std::max(below, -static_cast<int>(outline.otmsUnderscorePosition) +
                                    std::max(1, static_cast<int>(outline.otmsUnderscoreSize)));
    }
    return std::max(LineHeight(font), static_cast<int>(metrics.tmAscent) + below);
}

WindowFonts::WindowFonts(int dpi, int summaryClientHeight)
    : bold_(MakeSongFont(dpi, false)), link_(MakeSongFont(dpi, true)) {
    // The stock GUI font is made for the system's DPI; a window on a
    // monitor of another DPI gets a copy scaled to it.
    LOGFONTW gui = StockGuiFont();
    const int system = SystemDpi();
    if (dpi != system && gui.lfHeight != 0) {
        gui.lfHeight = MulDiv(gui.lfHeight, dpi, system);
        gui_.Reset(CreateFontIndirectW(&gui));
    }
    // The summary boxes hold one line of digits: a smaller size of the GUI
    // font when its line is taller than a box (under some CJK fonts a
    // 12-pixel font has a 17-pixel line).
    LOGFONTW summary = gui;
    if (summary.lfHeight == 0)
        summary.lfHeight = -ScaleToDpi(12, dpi);
    const int sign = summary.lfHeight < 0 ? -1 : 1;
    int height = summary.lfHeight * sign;
    if (LineHeight(Gui()) <= summaryClientHeight)
        return;
    while (height > 6) {
        --height;
        summary.lfHeight = height * sign;
        Font candidate(CreateFontIndirectW(&summary));
        if (!candidate)
            break;
        summary_ = std::move(candidate);
        if (LineHeight(summary_.Get()) <= summaryClientHeight)
            break;
    }
}

}  // namespace hetian::win32
