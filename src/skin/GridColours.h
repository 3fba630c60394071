// GridColours: what the grid draws each cell in, in any look. A look gives
// the grid's text and background (a skin's GridText and GridBackground, or
// the program's own black on white) and the colour a selection is tinted
// with; every other colour of the grid is derived from those here, so that
// whatever the look, each text keeps a contrast of at least 4.5:1 with the
// background it is drawn on.
#pragma once

#include "skin/format/SkinFormat.h"

namespace hetian {

struct GridLook {
    SkinColour text;
    SkinColour back;
    SkinColour highlight;  // the tint of a selection with the focus
};

// What the cell is: in a selected row (the grid with or without the focus),
// or a number that counts differently from how it reads (calc/CountsAs.h).
struct CellState {
    bool selected = false;
    bool focused = false;  // the grid has the keyboard focus
    bool marked = false;
};

struct CellColours {
    SkinColour text;
    SkinColour back;
};

// The least contrast of every text of the grid with its background.
inline constexpr double kGridTextContrast = 4.5;
// A marked cell's background is the grid's own with this much of the
// warning amber in it (on white: a pale yellow).
inline constexpr SkinColour kMarkTint = {255, 191, 0};
inline constexpr double kMarkShare = 0.3;
// A selected row's background: with the focus this much of the highlight,
// without it this much of the grid's text (a neutral shade).
inline constexpr double kFocusedSelectionShare = 0.4;
inline constexpr double kUnfocusedSelectionShare = 0.15;

// A colour between `from` (t = 0) and `to` (t = 1).
SkinColour Mix(SkinColour from, SkinColour to, double t);

// The cell's text and background. A marked cell shows its mark in a
// selected row too: the mark is about that one number. Each background has
// as much of its tint as the text allows and never less contrast than
// kGridTextContrast; a look whose own text does not read on its background
// gets black or white text instead, whichever reads better.
CellColours CellColoursIn(const GridLook& look, const CellState& state);

// The frame around the current cell: the grid's text colour, which keeps
// its contrast on every background of the grid.
SkinColour CurrentCellFrameIn(const GridLook& look);

}  // namespace hetian
