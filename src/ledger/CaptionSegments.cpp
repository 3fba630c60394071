// CaptionSegments: the strip captions split at their blanks and placed clear
// of the boxes and links over them.
#include "ledger/CaptionSegments.h"

#include <algorithm>

namespace hetian {

std::vector<CaptionPart> SplitCaption(const Text& caption) {
    std::vector<CaptionPart> parts;
    size_t i = 0;
    while (i < caption.size()) {
        if (caption[i] == ' ') {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < caption.size() && caption[i] != ' ') {
            // A lead byte takes its trail byte along, whatever its value.
            const auto byte = static_cast<unsigned char>(caption[i]);
            i += byte >= 0x81 && byte <= 0xFE && i + 1 < caption.size() ? 2 : 1;
        }
        parts.push_back({begin, i - begin});
    }
    return parts;
}

std::vector<PlacedPart> PlaceCaption(const std::vector<CaptionPart>& parts,
                                     const std::vector<int>& inkWidths, int ideograph,
                                     const std::vector<Span>& obstacles, int labelWidth,
                                     int clearance) {
    std::vector<PlacedPart> placed;
    const int halfIdeograph = ideograph / 2;
    int previousInkEnd = -halfIdeograph;  // the first part may start at 0
    for (size_t p = 0; p < parts.size(); ++p) {
        const int ink = p < inkWidths.size() ? std::max(0, inkWidths[p]) : 0;
        // Rounded from the whole ideograph: at 120 DPI a blank is 7.5 pixels.
        int x = static_cast<int>((static_cast<long long>(parts[p].begin) * ideograph + 1) / 2);
        // The first pixel the ink must not reach: the clearance before the
        // nearest obstacle that is not wholly left of the start (a start
        // inside a box belongs before that box), or the label's end.
        int limit = labelWidth;
        for (const Span& o : obstacles) {
            if (o.right > x)
                limit = std::min(limit, o.left - std::max(0, clearance));
        }
        if (x + ink > limit) {
            // Left until the ink ends before the limit, but not into the
            // room the part before it keeps.
            const int earliest = std::max(0, previousInkEnd + halfIdeograph);
            x = std::max(limit - ink, std::min(x, earliest));
        }
        placed.push_back({x, std::max(x, limit)});
        previousInkEnd = std::min(x + ink, limit);
    }
    return placed;
}

int CaptionClearance(int ideograph) {
    return std::max(2, ideograph / 4);
}

}  // namespace hetian
