// MakeStorableCellText: the text that the cell editor writes into a cell, made
// safe for the data file, where a row is one line of cell texts each ended by
// "|", with no escape for either.
#pragma once

#include "core/Text.h"

namespace hetian {

// The full-width vertical line "｜" (U+FF5C), GBK bytes 0xA3 0xFC, which takes
// the place of a typed "|".
inline constexpr char kFullWidthVerticalLine[] = "\xA3\xFC";

// Maps a typed text to one that keeps its row loadable:
//  - the text ends at its first NUL byte, as every cell text does;
//  - a "|" at a character boundary becomes "｜";
//  - each line break (CR LF, a lone CR or a lone LF) becomes one blank;
//  - a two-byte GBK character (a byte of 0x80 or more and the byte after it)
//    is kept whole, also when its second byte is 0x7C (東 is 0x96 0x7C): the
//    loader steps over such pairs, so they never split a row;
//  - a byte of 0x80 or more followed by CR or LF is kept and the line break
//    still becomes a blank (CR and LF are never the second byte of a GBK
//    character, and the data file would end the line there);
//  - a byte of 0x80 or more at the very end is dropped: the loader would pair
//    it with the "|" that ends the cell and so merge it with the next cell.
// Everything else is kept byte for byte.
Text MakeStorableCellText(TextView typed);

}  // namespace hetian
