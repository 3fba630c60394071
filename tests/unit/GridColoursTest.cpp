// The grid's cell colours in every look: the program's own (black on white,
// under the highlight of Wine and of Windows) and the 33 built-in skins, each
// with the system's highlight. Every text reads on its background (4.5:1),
// the selected row stands out from the others with and without the focus,
// a marked cell stands out from both, and a look whose own text does not
// read gets black or white text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skin/GridColours.h"
#include "skin/SkinCatalogueIds.h"

namespace hetian {
namespace {

constexpr SkinColour kBlack = {0, 0, 0};
constexpr SkinColour kWhite = {255, 255, 255};
constexpr SkinColour kWineHighlight = {48, 150, 250};
constexpr SkinColour kWindowsHighlight = {0, 120, 215};

struct NamedLook {
    std::string name;
    GridLook look;
};

std::vector<NamedLook> EveryLook() {
    std::vector<NamedLook> all = {
        {"own look, Wine's highlight", {kBlack, kWhite, kWineHighlight}},
        {"own look, Windows' highlight", {kBlack, kWhite, kWindowsHighlight}},
    };
    for (int n = 1; n <= kSkinCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/skin-%02d.htskin", n);
        std::ifstream in(std::string(HETIAN_SKINS_DIR) + name, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        SkinLook skin;
        EXPECT_EQ(ParseSkin(bytes.data(), bytes.size(), skin), SkinParseError::None) << name;
        all.push_back({"skin " + std::to_string(n),
                       {skin.Colour(SkinRole::GridText), skin.Colour(SkinRole::GridBackground),
                        kWineHighlight}});
    }
    return all;
}

// Two backgrounds the eye tells apart: some channel differs by 24 or more.
bool Distinct(SkinColour a, SkinColour b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) >= 24;
}

std::string Hex(SkinColour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

TEST(GridColoursTest, EveryCellOfEveryLookReadsAndEachStateStandsOut) {
    const CellState plain{}, focused{true, true, false}, unfocused{true, false, false},
        marked{false, false, true}, markedSelected{true, true, true};
    for (const NamedLook& each : EveryLook()) {
        SCOPED_TRACE(each.name);
        for (const CellState& state : {plain, focused, unfocused, marked, markedSelected}) {
            const CellColours c = CellColoursIn(each.look, state);
            EXPECT_GE(ContrastRatio(c.text, c.back), kGridTextContrast)
                << Hex(c.text) << " on " << Hex(c.back) << " (selected " << state.selected
                << ", focused " << state.focused << ", marked " << state.marked << ")";
            EXPECT_GE(ContrastRatio(CurrentCellFrameIn(each.look), c.back), kGridTextContrast)
                << "the current cell's frame on " << Hex(c.back);
        }
        const SkinColour back = CellColoursIn(each.look, plain).back;
        const SkinColour withFocus = CellColoursIn(each.look, focused).back;
        const SkinColour withoutFocus = CellColoursIn(each.look, unfocused).back;
        const SkinColour mark = CellColoursIn(each.look, marked).back;
        EXPECT_TRUE(Distinct(withFocus, back)) << Hex(withFocus) << " beside " << Hex(back);
        EXPECT_TRUE(Distinct(withoutFocus, back)) << Hex(withoutFocus) << " beside " << Hex(back);
        EXPECT_TRUE(Distinct(withFocus, withoutFocus))
            << Hex(withFocus) << " / " << Hex(withoutFocus);
        for (SkinColour other : {back, withFocus, withoutFocus})
            EXPECT_TRUE(Distinct(mark, other)) << "mark " << Hex(mark) << " beside " << Hex(other);
        EXPECT_EQ(CellColoursIn(each.look, markedSelected).back, mark) << "the mark in a selection";
    }
}

TEST(GridColoursTest, OwnLookKeepsItsColours) {
    const GridLook own{kBlack, kWhite, kWineHighlight};
    EXPECT_EQ(CellColoursIn(own, {}).back, kWhite);
    EXPECT_EQ(CellColoursIn(own, {}).text, kBlack);
    EXPECT_EQ(CurrentCellFrameIn(own), kBlack);
    EXPECT_EQ(CellColoursIn(own, {false, false, true}).back, (SkinColour{255, 236, 179}))
        << "the pale yellow a marked cell always had";
}

TEST(GridColoursTest, TextThatDoesNotReadOnItsLookIsBlackOrWhite) {
    struct Case {
        SkinColour text, back, expected;
    };
    const Case cases[] = {
        {{200, 200, 200}, kWhite, kBlack},           // pale grey on white
        {{60, 60, 60}, {20, 20, 20}, kWhite},        // dark grey on black
        {{120, 120, 120}, {128, 128, 128}, kBlack},  // grey on grey: black reads better
    };
    for (const Case& c : cases) {
        const GridLook look{c.text, c.back, kWineHighlight};
        EXPECT_EQ(CellColoursIn(look, {}).text, c.expected) << Hex(c.text) << " on " << Hex(c.back);
        EXPECT_EQ(CurrentCellFrameIn(look), c.expected);
    }
}

TEST(GridColoursTest, ATintIsTakenBackAsFarAsTheTextNeeds) {
    // Grey text that reads on white at 5.1:1 but not on the full tints: each
    // background has less of its tint, and the text still reads on it.
    const GridLook look{{110, 110, 110}, kWhite, kWineHighlight};
    const CellState states[] = {{true, true, false}, {true, false, false}, {false, false, true}};
    const double shares[] = {kFocusedSelectionShare, kUnfocusedSelectionShare, kMarkShare};
    const SkinColour tints[] = {kWineHighlight, look.text, kMarkTint};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CellColours c = CellColoursIn(look, states[i]);
        EXPECT_GE(ContrastRatio(c.text, c.back), kGridTextContrast);
        EXPECT_LT(ContrastRatio(c.text, Mix(kWhite, tints[i], shares[i])), kGridTextContrast)
            << "the full tint would not read";
        EXPECT_NE(c.back, kWhite) << "some of the tint is kept";
    }
}

TEST(GridColoursTest, MixGoesFromOneColourToTheOther) {
    EXPECT_EQ(Mix(kBlack, kWhite, 0.0), kBlack);
    EXPECT_EQ(Mix(kBlack, kWhite, 1.0), kWhite);
    EXPECT_EQ(Mix(kBlack, kWhite, 0.5), (SkinColour{128, 128, 128}));
    EXPECT_EQ(Mix({200, 10, 100}, {100, 110, 100}, 0.25), (SkinColour{175, 35, 100}));
}

}  // namespace
}  // namespace hetian
