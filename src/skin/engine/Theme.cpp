// Theme: brushes and fonts made from a skin.
#include "skin/engine/Theme.h"

#include <cstring>
#include <cwchar>
#include <utility>

namespace hetian::engine {

// Turns a parsed skin into GDI colours and solid brushes indexed by role, then makes fonts on
// demand from a control's font description with the skin's face put in. Colours and brushes are
// set just here. Derived fonts are cached under a mutex and kept as long as the theme, so callers
// must not delete a handle they get.
Theme::Theme(const SkinLook& look) {
    for (std::size_t i = 0; i < kSkinRoleCount; ++i) {
        const SkinColour& c = look.colours[i];
        colours_[i] = RGB(c.r, c.g, c.b);
        brushes_[i].Reset(CreateSolidBrush(colours_[i]));
    }
    fontFace_.assign(look.fontFace.begin(), look.fontFace.end());
}

HFONT Theme::DerivedFont(HFONT own) {
    if (fontFace_.empty() || own == nullptr)
        return nullptr;
    LOGFONTW lf{};
    if (GetObjectW(own, sizeof lf, &lf) != sizeof lf)
        return nullptr;
    std::lock_guard<std::mutex> lock(fontMutex_);
    for (const auto& entry : derivedFonts_) {
        if (std::memcmp(&entry.first, &lf, sizeof lf) == 0)
            return entry.second.Get();
    }
    LOGFONTW derived = lf;
    std::wmemset(derived.lfFaceName, L'\0', LF_FACESIZE);
    // At most 31 units are copied and copy adds no terminator, so the zero fill above is what ends
    // the name.
    fontFace_.copy(derived.lfFaceName, LF_FACESIZE - 1);
    win32::Font made(CreateFontIndirectW(&derived));
    if (!made)
        return nullptr;
    HFONT font = made.Get();
    derivedFonts_.emplace_back(lf, std::move(made));
    return font;
}

COLORREF Theme::Blend(COLORREF from, COLORREF to, double t) {
    // Adding 0.5 before the cut to a byte rounds to nearest: 0 to 255 at t = 0.15 gives 38.75,
    // stored as 38.
    auto channel = [t](int a, int b) { return static_cast<BYTE>(a + (b - a) * t + 0.5); };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

}  // namespace hetian::engine
