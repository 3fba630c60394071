// The strip captions drawn in parts: split at the blanks, each part where 宋体
// puts it, moved left (or clipped) so that its ink stays out of the boxes.
#include <gtest/gtest.h>

#include <vector>

#include "core/Texts.h"
#include "ledger/CaptionSegments.h"

namespace hetian::testing {
namespace {

TEST(CaptionSegmentsTest, SplitsAtRunsOfBlanks) {
    struct Case {
        Text caption;
        std::vector<CaptionPart> parts;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"   ", {}},
        {"ab", {{0, 2}}},
        {" ab  c ", {{1, 2}, {5, 1}}},
        // 总收入： in GBK; "\xA3\xBA" is the full-width colon.
        {"\xD7\xDC\xCA\xD5\xC8\xEB\xA3\xBA  x", {{0, 8}, {10, 1}}},
        // A trail byte of the value of a blank's neighbours stays with its lead.
        {"\x81\x40 \x81\x7E", {{0, 2}, {3, 2}}},
        {"\x81", {{0, 1}}},  // a lead byte alone at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(SplitCaption(c.caption), c.parts);
    }
}

TEST(CaptionSegmentsTest, SummaryCaptionHasFourPartsAtSongPositions) {
    const auto parts = SplitCaption(texts::kSummaryCaption);
    ASSERT_EQ(parts.size(), 4u);
    // With 宋体 at 12 px (a blank 6 px) they start at 0, 150, 300 and 450.
    const std::vector<PlacedPart> placed = PlaceCaption(parts, {60, 60, 60, 42}, 12, {}, 559, 3);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].x, 0);
    EXPECT_EQ(placed[1].x, 150);
    EXPECT_EQ(placed[2].x, 300);
    EXPECT_EQ(placed[3].x, 450);
}

TEST(CaptionSegmentsTest, PartsStayOutOfTheObstacles) {
    // Two parts at 0 and 50 (half ideograph 5); a box at [40, 48) and one
    // at [90, 100) in a label 120 wide.
    const std::vector<CaptionPart> parts = {{0, 4}, {10, 4}};
    const std::vector<Span> boxes = {{40, 48}, {90, 100}};
    struct Case {
        std::vector<int> ink;
        std::vector<PlacedPart> placed;
    };
    const std::vector<Case> cases = {
        {{20, 20}, {{0, 39}, {50, 89}}},  // room enough: the 宋体 places
        {{39, 39}, {{0, 39}, {50, 89}}},  // ink that ends just before the box
        {{42, 45}, {{0, 39}, {44, 89}}},  // the second moves left up to the box's end
        {{45, 50}, {{0, 39}, {44, 89}}},  // too wide: clipped at the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ink[0] << ", " << c.ink[1]);
        EXPECT_EQ(PlaceCaption(parts, c.ink, 10, boxes, 120, 1), c.placed);
    }
}

TEST(CaptionSegmentsTest, InkKeepsTheClearanceBeforeItsBox) {
    // A part at 0 whose ink is 36 wide, a box at [40, 60): with a clearance
    // of 3 it stays (ink ends at 36, three blanks before 40 at 37..39)...
    EXPECT_EQ(PlaceCaption({{0, 4}}, {36}, 12, {{40, 60}}, 100, 3),
              (std::vector<PlacedPart>{{0, 37}}));
    // ...a part at 12 moves left by one to keep the three...
    EXPECT_EQ(PlaceCaption({{2, 4}}, {26}, 12, {{40, 60}}, 100, 3),
              (std::vector<PlacedPart>{{11, 37}}));
    // ...and a clearance of 1 lets it stay, one blank before the box.
    EXPECT_EQ(PlaceCaption({{2, 4}}, {26}, 12, {{40, 60}}, 100, 1),
              (std::vector<PlacedPart>{{12, 39}}));
}

TEST(CaptionSegmentsTest, ClearanceIsAQuarterIdeographAtLeastTwo) {
    EXPECT_EQ(CaptionClearance(8), 2);
    EXPECT_EQ(CaptionClearance(12), 3);
    EXPECT_EQ(CaptionClearance(16), 4);
    EXPECT_EQ(CaptionClearance(24), 6);
}

TEST(CaptionSegmentsTest, MovedPartKeepsAGapAfterThePartBefore) {
    // No box between the two parts (at 0 and 40, half ideograph 4); the box
    // at 80 ends the room of both. The second moves left only as far as its
    // ink needs, and never nearer than 4 to the first part's ink.
    const std::vector<CaptionPart> parts = {{0, 2}, {10, 2}};
    EXPECT_EQ(PlaceCaption(parts, {30, 40}, 8, {{80, 90}}, 200, 1),
              (std::vector<PlacedPart>{{0, 79}, {39, 79}}));
    EXPECT_EQ(PlaceCaption(parts, {30, 50}, 8, {{80, 90}}, 200, 1),
              (std::vector<PlacedPart>{{0, 79}, {34, 79}}));  // 30 + 4; clipped at 79
}

TEST(CaptionSegmentsTest, StartInsideABoxMovesBeforeIt) {
    // A font wider than 宋体 puts the start at 20, inside the box [15, 30):
    // the part is the caption of that box and ends before it.
    EXPECT_EQ(PlaceCaption({{2, 1}}, {5}, 20, {{15, 30}}, 100, 1),
              (std::vector<PlacedPart>{{9, 14}}));
    // No room at all before it: clipped to nothing rather than drawn inside.
    EXPECT_EQ(PlaceCaption({{0, 1}, {2, 1}}, {12, 5}, 20, {{15, 30}}, 100, 1),
              (std::vector<PlacedPart>{{0, 14}, {20, 20}}));
}

TEST(CaptionSegmentsTest, PlacesFollowTheWholeIdeographNotItsRoundedHalf) {
    // At 120 DPI an ideograph of 15 pixels: the part after 75 bytes starts
    // at 562.5, rounded to 563 (not 75 * 7 = 525).
    const auto placed = PlaceCaption({{75, 8}}, {50}, 15, {}, 700, 3);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].x, 563);
}

}  // namespace
}  // namespace hetian::testing
