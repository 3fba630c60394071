// Theme: a parsed skin turned into GDI objects (one brush per colour role,
// fonts derived on demand). Immutable once made, except for the font cache,
// which has a lock of its own, so every thread's windows may read it.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/win32/Handles.h"
#include "skin/format/SkinFormat.h"

namespace hetian::engine {

class Theme {
  public:
    explicit Theme(const SkinLook& look);
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    COLORREF Colour(SkinRole role) const { return colours_[Index(role)]; }
    HBRUSH Brush(SkinRole role) const { return brushes_[Index(role)].Get(); }
    bool HasFont() const { return !fontFace_.empty(); }
    // The control's own font with the skin's face (height, weight, italics
    // and underline kept); null when the skin has no font or `own` is null.
    // The theme owns the result.
    HFONT DerivedFont(HFONT own);
    // A colour between `from` (t = 0) and `to` (t = 1), for disabled text.
    static COLORREF Blend(COLORREF from, COLORREF to, double t);

  private:
    static std::size_t Index(SkinRole role) { return static_cast<std::size_t>(role); }
    COLORREF colours_[kSkinRoleCount];
    win32::Brush brushes_[kSkinRoleCount];
    std::wstring fontFace_;
    std::mutex fontMutex_;
    // Keyed by the description of the control's font, not its handle: a
    // handle the program deletes may come back for a different font.
    std::vector<std::pair<LOGFONTW, win32::Font>> derivedFonts_;
};

}  // namespace hetian::engine
