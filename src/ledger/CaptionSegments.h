// A strip caption (透明标签1, 透明标签2) is one text whose parts are spaced by
// runs of blanks to stand beside the boxes and links over it. The spacing
// fits "宋体", where a blank, a digit or a Latin letter is half as wide as an
// ideograph; under a font with other widths the parts would slide under the
// boxes. So the caption is drawn in parts: each starts where it starts with
// 宋体 (its GBK byte offset times half an ideograph), and is moved left, if
// its ink would reach the next box, as far as the part before it allows.
// The control's text itself stays as it is.
#pragma once

#include <cstddef>
#include <vector>

#include "core/Text.h"

namespace hetian {

// A part of the caption: the bytes [begin, begin + length) of the GBK text,
// none of them a blank.
struct CaptionPart {
    size_t begin = 0;
    size_t length = 0;
    bool operator==(const CaptionPart& o) const { return begin == o.begin && length == o.length; }
};

// The caption's parts: its maximal runs of bytes other than the blank. A
// GBK trail byte is never taken for a blank (the blank is below 0x40).
std::vector<CaptionPart> SplitCaption(const Text& caption);

// A horizontal span of the label's own coordinates: [left, right).
struct Span {
    int left = 0;
    int right = 0;
};

// Where one part is drawn: from x, and nothing at or right of clipRight.
struct PlacedPart {
    int x = 0;
    int clipRight = 0;
    bool operator==(const PlacedPart& o) const { return x == o.x && clipRight == o.clipRight; }
};

// Places the parts. ideograph: the ideograph width of the font the caption
// is drawn in (twice the width a blank has in 宋体). inkWidths[i]: how far
// part i's ink reaches from where it starts. obstacles: the boxes and links
// over the label, in its coordinates. labelWidth: the label's width.
// clearance: the blank pixels kept between a part's ink and the obstacle
// after it (CaptionClearance), so that a caption does not touch its box.
// Each part starts at begin * ideograph / 2, rounded. Its ink ends
// `clearance` pixels before the first obstacle not wholly left of that start
// (or at the label's end): when it would reach further the part moves left,
// though never closer than half an ideograph to the ink of the part before it
// (and never left of 0); what then still reaches the obstacle is clipped.
std::vector<PlacedPart> PlaceCaption(const std::vector<CaptionPart>& parts,
                                     const std::vector<int>& inkWidths, int ideograph,
                                     const std::vector<Span>& obstacles, int labelWidth,
                                     int clearance);

// The clearance before a box for a font of this ideograph width: a quarter
// of it, at least 2 pixels (3 at 12 pixels, 4 at 16).
int CaptionClearance(int ideograph);

}  // namespace hetian
