// Autosave through the program's flow: a change is saved by itself once the
// user has stopped for 5 s, at most 30 s after the first unsaved change while
// the user keeps changing; a failure is told once and tried again; nothing is
// saved when nothing changed or in a read-only run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "LedgerFixture.h"
#include "core/GbkText.h"
#include "core/Texts.h"

namespace hetian::testing {
namespace {

using namespace std::chrono_literals;
using Clock = AutosavePolicy::Clock;

const std::string kStored = kHeader + Line(kCountKey, "1") + Line("1", "one" + Bars(19));

class AutosaveTest : public LedgerFixture {
  protected:
    void SetUp() override {
        Store(kStored);
        ASSERT_TRUE(App().LoadOnCreate());
    }
    // Ticks the autosave at every half second from the last tick to `at`.
    void RunUntil(std::chrono::milliseconds at) {
        for (; now_ <= at; now_ += 500ms) {
            App().OnAutosaveTick(start_ + now_);
            RunPosted();
        }
    }
    void Change(const char* text) { Type(0, 1, text); }
    bool StoredHas(const std::string& text) { return Stored().find(text) != std::string::npos; }
    int Errors() {
        int errors = 0;
        for (const auto& shown : messages_.Taken()) errors += shown.kind == "error";
        return errors;
    }

    const Clock::time_point start_ = Clock::now();
    std::chrono::milliseconds now_{0};
};

TEST_F(AutosaveTest, AChangeIsSavedFiveSecondsAfterTheUserStops) {
    RunUntil(1000ms);
    Change("typed");
    RunUntil(5500ms);  // 4.5 s after the change
    EXPECT_EQ(Stored(), kStored) << "not while the user may still be typing";
    RunUntil(6500ms);
    EXPECT_TRUE(StoredHas("1=typed|"));
    EXPECT_TRUE(messages_.Taken().empty()) << "no message box";
    const int replaces = files_.ReplaceCount();
    RunUntil(20000ms);
    EXPECT_EQ(files_.ReplaceCount(), replaces) << "nothing changed since";
}

TEST_F(AutosaveTest, AUserWhoKeepsChangingIsSavedWithinThirtySeconds) {
    int n = 0;
    for (auto at = 0ms; at < 40000ms; at += 1000ms) {
        Change(("edit" + std::to_string(++n)).c_str());
        RunUntil(at);
        if (at < 29500ms) {
            ASSERT_EQ(Stored(), kStored) << at.count();
        }
    }
    EXPECT_TRUE(StoredHas("1=edit")) << "saved by the 30-second bound";
}

TEST_F(AutosaveTest, AFailureIsToldOnceAndTriedAgainUntilItWorks) {
    files_.FailReplaces(true);
    Change("typed");
    RunUntil(6000ms);
    EXPECT_EQ(Errors(), 1);
    const auto shown = messages_.Taken();
    EXPECT_EQ(shown.back().text,
              Text(texts::kAutosaveFailedText) + PathToGbk(DataPath()) + texts::kAutosaveRetryText);
    const int tries = files_.ReplaceCount(DataPath());
    RunUntil(30000ms);
    EXPECT_EQ(Errors(), 1) << "not at every try";
    EXPECT_GT(files_.ReplaceCount(DataPath()), tries) << "tried again";
    EXPECT_LE(files_.ReplaceCount(DataPath()) - tries, 6) << "every quiet span, not at every tick";
    files_.FailReplaces(false);
    RunUntil(36000ms);
    EXPECT_TRUE(StoredHas("1=typed|"));
    // A later failure, after a success, is told again.
    files_.FailReplaces(true);
    Change("again");
    RunUntil(42000ms);
    EXPECT_EQ(Errors(), 2);
}

TEST_F(AutosaveTest, NothingIsSavedByItselfInAReadOnlyRunOrWhileClosing) {
    App().BeginClosing();
    Change("while closing");
    RunUntil(10000ms);
    EXPECT_EQ(Stored(), kStored) << "the close saves, not the autosave";

    app_.reset();
    files_.SetUnreadable(DataPath());
    messages_.choices = {1};  // 只读打开
    ASSERT_TRUE(App().LoadOnCreate());
    files_.SetUnreadable(DataPath(), false);
    App().AddRow();
    RunUntil(50000ms);
    EXPECT_EQ(Stored(), kStored);
}

}  // namespace
}  // namespace hetian::testing
