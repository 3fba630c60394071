// GridColours: the grid's cell colours derived from a look.
#include "skin/GridColours.h"

#include <cmath>

namespace hetian {

namespace {

constexpr SkinColour kBlack = {0, 0, 0};
constexpr SkinColour kWhite = {255, 255, 255};

// The text itself, or black or white when it does not read on the back.
SkinColour ReadableText(SkinColour text, SkinColour back) {
    if (ContrastRatio(text, back) >= kGridTextContrast)
        return text;
    return ContrastRatio(kBlack, back) >= ContrastRatio(kWhite, back) ? kBlack : kWhite;
}

// `back` with up to `share` of `tint` in it: the most, in steps of 1/100,
// that keeps `text` readable on it.
SkinColour Tinted(SkinColour back, SkinColour tint, double share, SkinColour text) {
    for (int step = static_cast<int>(std::lround(share * 100)); step > 0; --step) {
        const SkinColour candidate = Mix(back, tint, step / 100.0);
        if (ContrastRatio(text, candidate) >= kGridTextContrast)
            return candidate;
    }
    return back;
}

}  // namespace

SkinColour Mix(SkinColour from, SkinColour to, double t) {
    auto channel = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (b - a) * t));
    };
    return SkinColour{channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

CellColours CellColoursIn(const GridLook& look, const CellState& state) {
    const SkinColour text = ReadableText(look.text, look.back);
    if (state.marked)
        return {text, Tinted(look.back, kMarkTint, kMarkShare, text)};
    if (state.selected && state.focused)
        return {text, Tinted(look.back, look.highlight, kFocusedSelectionShare, text)};
    if (state.selected)
        return {text, Tinted(look.back, text, kUnfocusedSelectionShare, text)};
    return {text, look.back};
}

SkinColour CurrentCellFrameIn(const GridLook& look) {
    return ReadableText(look.text, look.back);
}

}  // namespace hetian
