// The usage panel: 按钮4's caption is its state, 标签2 is shown and hidden
// with it; and the panel's and the promotional strip's fixed texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Texts.h"
#include "ledger/Instructions.h"
#include "support/FakePorts.h"

namespace hetian::testing {
namespace {

const Text kShowCaption = "\xCA\xB9\xD3\xC3\xCB\xB5\xC3\xF7";   // 使用说明
const Text kCloseCaption = "\xB5\xE3\xBB\xF7\xB9\xD8\xB1\xD5";  // 点击关闭

TEST(ToggleInstructionsTest, CaptionDecidesWhatAClickDoes) {
    struct Case {
        const char* what;
        Text before;
        Text after;
        bool shownAfter;  // for a panel that was hidden before
        bool changes;     // false: a panel shown before stays shown as well
    };
    const std::vector<Case> cases = {
        {"hidden", kShowCaption, kCloseCaption, true, true},
        {"shown", kCloseCaption, kShowCaption, false, true},
        {"empty caption", "", "", false, false},
        {"trailing blank", kShowCaption + " ", kShowCaption + " ", false, false},
        {"leading blank", " " + kCloseCaption, " " + kCloseCaption, false, false},
        {"another button's caption", "\xB0\xB4\xC5\xA5", "\xB0\xB4\xC5\xA5", false, false},
        {"half of the caption", kShowCaption.substr(0, 4), kShowCaption.substr(0, 4), false, false},
        // Compared as C strings: what follows a NUL does not count.
        {"NUL after the caption", kShowCaption + Text("\0x", 2), kCloseCaption, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool shownBefore : {false, true}) {
            FakeControl button(c.before);
            FakeControl panel("", {}, shownBefore);
            ToggleInstructions(button, panel);
            EXPECT_EQ(button.GetText(), c.after);
            EXPECT_EQ(panel.IsVisible(), c.changes ? c.shownAfter : shownBefore);
        }
    }
}

TEST(ToggleInstructionsTest, TwoClicksReturnToTheStart) {
    FakeControl button(kShowCaption);
    FakeControl panel("", {}, false);
    ToggleInstructions(button, panel);
    EXPECT_TRUE(panel.IsVisible());
    ToggleInstructions(button, panel);
    EXPECT_EQ(button.GetText(), kShowCaption);
    EXPECT_FALSE(panel.IsVisible());
}

TEST(InstructionsTextTest, IsThreeHundredAndThreeBytesOfSixNumberedLines) {
    const std::string text = texts::kInstructionsText;
    EXPECT_EQ(text.size(), 303u);
    // Two empty lines, then six numbered lines with two empty lines between
    // neighbours, the last ended by its CR LF.
    ASSERT_EQ(text.substr(0, 4), "\r\n\r\n");
    std::vector<std::string> lines;
    size_t start = 4;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 16u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 3 == 0)
            EXPECT_EQ(lines[i].substr(0, 3), std::to_string(i / 3 + 1) + "\xA3\xBA");  // "n："
        else
            EXPECT_EQ(lines[i], "");
    }
    // The sixth line: one ASCII blank on each side of 元 and of 或.
    EXPECT_NE(lines[15].find(" \xD4\xAA \xBB\xF2 "), std::string::npos);
}

TEST(PromoStripTest, CaptionLeavesTheGapsTheLinksSitIn) {
    const std::string expected = "\xD0\xC7\xBA\xD3\xE6\xE4\xD5\xBE\xA3\xBA" +  // 星河驿站：
                                 std::string(27, ' ') +
                                 "\xCB\xC9\xB9\xFB\xD4\xB0\xA3\xBA" +  // 松果园：
                                 std::string(15, ' ');
    EXPECT_EQ(std::string(texts::kPromoStripCaption), expected);
}

}  // namespace
}  // namespace hetian::testing
