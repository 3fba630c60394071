// The add-row and save commands and the close: their results, their
// messages, what a failed write tells the user, and that closing waits for
// the workers so nothing typed or added is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/GbkText.h"

namespace hetian::testing {
namespace {

class LedgerAppTest : public LedgerFixture {};

TEST_F(LedgerAppTest, AddRowNumbersTheNewRowByTheRowCount) {
    Start();
    App().AddRow();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 0), "1");
    for (int c = 1; c < 20; ++c) EXPECT_EQ(Cell(0, c), "");
    for (int i = 0; i < 4; ++i) App().AddRow();
    ASSERT_EQ(Rows(), 5);
    App().AddRow();
    EXPECT_EQ(Cell(5, 0), "6");
    EXPECT_EQ(Stored(), "<none>") << "a new row is not saved by itself";
}

TEST_F(LedgerAppTest, AddedRowReachesTheFileThroughTheSaveAtClose) {
    Start();
    App().AddRow();
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "1") + Line("1", Bars(19)));
}

TEST_F(LedgerAppTest, FailedSaveSaysSoAndNamesTheFileAndChangesNothing) {
    const std::string before = kHeader + Line(kCountKey, "1") + Line("1", "old" + Bars(19));
    Store(before);
    Start();
    Type(0, 1, "new");
    files_.FailReplaces(true);
    App().SaveData();
    RunPosted();
    const auto shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_EQ(shown[0].caption, "\xB4\xED\xCE\xF3");  // 错误
    EXPECT_NE(shown[0].text.find(PathToGbk(DataPath())), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].text.find("\xB1\xA3\xB4\xE6\xCD\xEA\xB3\xC9"), std::string::npos)
        << "no 保存完成 after a failure";
    EXPECT_EQ(Stored(), before) << "the old file survives whole";
    EXPECT_EQ(Cell(0, 1), "new") << "the grid keeps its contents";

    // Once writing works again the next save goes through.
    files_.FailReplaces(false);
    App().SaveData();
    RunPosted();
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "1") + Line("1", "new" + Bars(19)));
    EXPECT_EQ(messages_.Taken().back().kind, "inform");
}

TEST_F(LedgerAppTest, FailedSaveAtCloseAsksWhetherToCloseAnyway) {
    struct Case {
        bool answer;
        bool closes;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.answer);
        app_.reset();
        files_.FailReplaces(false);
        Start();
        App().AddRow();
        files_.FailReplaces(true);
        messages_.answer = c.answer;
        App().BeginClosing();
        EXPECT_EQ(App().SaveBeforeClose(), c.closes);
        const auto shown = messages_.Taken();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().kind, "ask");
        EXPECT_NE(shown.back().text.find(PathToGbk(DataPath())), std::string::npos);
        if (!c.closes) {
            // The user keeps the window, frees the disk and closes again.
            App().CancelClosing();
            files_.FailReplaces(false);
            App().AddRow();
            EXPECT_EQ(Rows(), 2) << "commands work again after a cancelled close";
            App().BeginClosing();
            EXPECT_TRUE(App().SaveBeforeClose());
            EXPECT_EQ(Stored(),
                      kHeader + Line(kCountKey, "2") + Line("1", Bars(19)) + Line("2", Bars(19)));
        }
    }
}

TEST_F(LedgerAppTest, SaveAtCloseIsNotRepeatedWhenTheWindowIsDestroyed) {
    Start();
    App().AddRow();
    App().BeginClosing();
    ASSERT_TRUE(App().SaveBeforeClose());
    const int replaces = files_.ReplaceCount();
    App().SaveOnClose();
    EXPECT_EQ(files_.ReplaceCount(), replaces);
    EXPECT_TRUE(messages_.Taken().empty()) << "no message at close";
}

TEST_F(LedgerAppTest, CellBeingEditedAtCloseIsCommittedAndSaved) {
    Start();
    App().AddRow();
    grid_.currentRow = 0;
    // A double-click on column 1 of row 0 opens the editor there.
    App().OnGridDoubleClick(50, 124 + 20 + 5, 0);
    ASSERT_TRUE(editor_.IsVisible());
    editor_.SetText("typed");
    App().BeginClosing();
    ASSERT_TRUE(App().SaveBeforeClose());
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "1") + Line("1", "typed" + Bars(19)));
}

// Holds started work until the test runs it, like threads that have not
// been scheduled yet.
class HeldWorkers : public WorkerPort {
  public:
    bool Start(std::function<void()> work) override {
        held.push_back(std::move(work));
        return true;
    }
    void RunAll() {
        while (!held.empty()) {
            auto work = std::move(held.front());
            held.pop_front();
            work();
        }
    }
    std::deque<std::function<void()>> held;
};

TEST_F(LedgerAppTest, ClosingWaitsForStartedWorkersAndIgnoresNewCommands) {
    HeldWorkers held;
    Build(held);
    Start();
    App().AddRow();
    App().AddRow();
    EXPECT_TRUE(App().WorkersRunning()) << "counted from the click, before the thread runs";
    App().BeginClosing();
    App().AddRow();
    App().Recalculate();
    App().SaveData();
    EXPECT_EQ(held.held.size(), 2u) << "commands after the close request start nothing";
    held.RunAll();
    EXPECT_FALSE(App().WorkersRunning());
    ASSERT_TRUE(App().SaveBeforeClose());
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "2") + Line("1", Bars(19)) + Line("2", Bars(19)));
}

TEST_F(LedgerAppTest, WorkerThatCannotStartChangesNothing) {
    Start();
    workers_.refuse = true;
    App().AddRow();
    App().SaveData();
    App().Recalculate();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Stored(), "<none>");
    EXPECT_TRUE(messages_.Taken().empty());
    EXPECT_FALSE(App().WorkersRunning());
}

TEST_F(LedgerAppTest, ConcurrentSavesAndAddsNeverMixLines) {
    ThreadWorkers threads;
    Build(threads);
    Start();
    for (int i = 0; i < 40; ++i) {
        App().AddRow();
        App().SaveData();
    }
    threads.Join();
    ASSERT_EQ(Rows(), 40);
    App().SaveOnClose();
    // Whatever order the workers ran in, the last save wrote every row whole.
    std::string expected = kHeader + Line(kCountKey, "40");
    for (int r = 1; r <= 40; ++r) {
        expected += Line(std::to_string(r), Bars(19));
    }
    EXPECT_EQ(Stored(), expected);
    for (const auto& shown : messages_.Taken()) EXPECT_EQ(shown.kind, "inform");
}

}  // namespace
TEST_F(LedgerAppTest, WorkerWhoseWorkThrowsEndsItsCommandAndTheProgramGoesOn) {
    const std::string before = kHeader + Line(kCountKey, "1") + Line("1", "old" + Bars(19));
    Store(before);
    Start();
    Type(0, 6, "100");
    files_.ThrowOnReplaces(true);

    App().SaveData();
    App().Recalculate();
    RunPosted();
    EXPECT_FALSE(App().WorkersRunning());
    const auto shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error") << "a save that threw is a failed save";
    EXPECT_EQ(income_.GetText(), "100") << "the totals are shown before they are stored";
    EXPECT_EQ(Stored(), before) << "nothing half-written";
    const auto logged = log_.Lines();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "save: out of memory");
    EXPECT_EQ(logged[1], "recalculate: out of memory");

    // At close the save throws again: the user is asked, as for any failed
    // save, and the file is still the old one.
    App().BeginClosing();
    App().WaitForWorkers();
    messages_.answer = false;
    EXPECT_FALSE(App().SaveBeforeClose());
    EXPECT_EQ(Stored(), before);
    App().CancelClosing();

    // Once saving works again everything typed is there.
    files_.ThrowOnReplaces(false);
    App().BeginClosing();
    ASSERT_TRUE(App().SaveBeforeClose());
    EXPECT_NE(Stored().find("\r\n1=old|||||100|"), std::string::npos) << Stored();
}

TEST_F(LedgerAppTest, WorkersHandOverTheirResultsWhileTheyStillCountAsRunning) {
    // A close waits only for running workers and then frees the program: a
    // worker that posted after its mark was released would reach into a
    // program that may be gone.
    ThreadWorkers threads;
    Build(threads);
    Start();
    std::atomic<int> late{0};
    ui_.onPost = [&] {
        if (!App().WorkersRunning())
            ++late;
    };
    for (int i = 0; i < 20; ++i) {
        App().SaveData();
        App().Recalculate();
        threads.Join();
    }
    EXPECT_EQ(late, 0);
    EXPECT_EQ(ui_.Drain(), 40);
}

}  // namespace hetian::testing
