// The main window's fonts at one DPI: the GUI font, the bold and the bold
// underlined 16-pixel "宋体" of the promotional strip and its links, and the
// summary boxes' font, chosen so that its whole line fits inside a box.
#pragma once

#include <windows.h>

#include "core/win32/Handles.h"

namespace hetian::win32 {

class WindowFonts {
  public:
    // The fonts at `dpi`; the summary font's line fits `summaryClientHeight`.
    WindowFonts(int dpi, int summaryClientHeight);

    HFONT Gui() const {
        return gui_ ? gui_.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    HFONT Bold() const { return bold_.Get(); }
    HFONT Link() const { return link_.Get(); }
    HFONT Summary() const { return summary_ ? summary_.Get() : Gui(); }

    // The height of one line of `font` (its cell height and leading).
    static int LineHeight(HFONT font);
    // The height a one-line label of `font` needs to show its text whole: its
    // line, and for an underlined font down to the underline's last row
    // (under the prefix's 宋体 the underline lies below the line).
    static int LinkLineHeight(HFONT font);

  private:
    Font gui_;  // empty: the stock GUI font is right at this DPI
    Font bold_;
    Font link_;
    Font summary_;  // empty: the GUI font fits
};

}  // namespace hetian::win32
