// A data file that exists but cannot be read at start is not an empty
// ledger: the user is asked (重试 / 只读打开 / 退出) and nothing replaces the
// file's rows. A second copy on the same folder is asked 只读打开 / 退出, and
// so is a start whose writer lock cannot be made at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/GbkText.h"
#include "core/Texts.h"
#include "support/FakeSkinPorts.h"

namespace hetian::testing {
namespace {

const std::string kRow1 = "one" + Bars(19);
const std::string kStored = kHeader + Line(kCountKey, "1") + Line("1", kRow1);

class UnreadableAtStartTest : public LedgerFixture {
  protected:
    enum Answer { kRetry = 0, kReadOnly = 1, kQuit = 2 };

    // Everything a run can do that writes the file, then its close.
    void WriteEverythingAndClose() {
        App().AddRow();
        App().Recalculate();
        App().SaveData();
        RunPosted();
        App().BeginClosing();
        EXPECT_TRUE(App().SaveBeforeClose()) << "a read-only close is no failed save";
        App().SaveOnClose();
    }
    std::vector<Text> Buttons(size_t question) {
        const auto asked = messages_.ChosenFrom();
        return question < asked.size() ? asked[question] : std::vector<Text>{};
    }
    const std::vector<Text> kThree{texts::kRetryButton, texts::kOpenReadOnlyButton,
                                   texts::kQuitButton};
    const std::vector<Text> kTwo{texts::kOpenReadOnlyButton, texts::kQuitButton};
};

TEST_F(UnreadableAtStartTest, TheQuestionNamesTheFileAndTheReason) {
    Store(kStored);
    files_.SetUnreadable(DataPath());
    messages_.choices = {kQuit};
    EXPECT_FALSE(App().LoadOnCreate());
    const auto shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "choose");
    EXPECT_NE(shown[0].text.find(texts::kReadFailedText), std::string::npos);
    EXPECT_NE(shown[0].text.find(PathToGbk(DataPath())), std::string::npos);
    EXPECT_NE(shown[0].text.find(MemoryFileSystem::kUnreadableReason), std::string::npos);
    EXPECT_EQ(Buttons(0), kThree);
    // 退出: the window's end writes nothing.
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kStored);
}

TEST_F(UnreadableAtStartTest, ReadOnlyRunNeverWritesTheFileEvenOnceItCanBeRead) {
    Store(kStored);
    files_.SetUnreadable(DataPath());
    messages_.choices = {kReadOnly};
    FakeSkinPorts skins;
    Build(workers_, &skins.ports);
    ASSERT_TRUE(App().LoadOnCreate());
    EXPECT_TRUE(App().View().ReadOnly());
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(window_.GetText(), Text(texts::kWindowTitle) + texts::kReadOnlyTitle);
    // The file is readable again: still this run writes nothing.
    files_.SetUnreadable(DataPath(), false);
    const int replaces = files_.ReplaceCount();
    App().NextSkin();
    WriteEverythingAndClose();
    EXPECT_EQ(Stored(), kStored);
    EXPECT_EQ(files_.ReplaceCount(), replaces) << "not even tried";
    // It holds no writer lock: a copy started now may write.
    std::unique_ptr<FileLock> lock;
    EXPECT_EQ(files_.LockForWriting(DataPath(), lock), LockResult::Locked);
    // 保存数据 says so instead of reporting a failure.
    const auto shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, "inform");
    EXPECT_EQ(shown[1].text, Text(texts::kReadOnlySaveText) + PathToGbk(DataPath()));
}

TEST_F(UnreadableAtStartTest, RetryLoadsTheRowsOnceTheFileIsFree) {
    Store(kStored);
    files_.SetUnreadable(DataPath());
    messages_.choices = {kRetry, kRetry};
    int asked = 0;
    messages_.onChoose = [&] {
        if (++asked == 2)
            files_.SetUnreadable(DataPath(), false);  // the other program lets go
    };
    ASSERT_TRUE(App().LoadOnCreate());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(App().View().ReadOnly());
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 1), "one");
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kStored);
}

// While the question is up the grid holds none of the file's rows: every
// path that writes the data file or replaces rows, reached then (a close or
// a logoff from outside, the autosave's timer, a command, an import, a
// restore, the save after a failure), must do nothing, even once the file
// has become writable. After 重试 the stored rows alone are loaded.
TEST_F(UnreadableAtStartTest, NothingIsWrittenOrChangedWhileTheStartAsks) {
    const std::filesystem::path backup =
        BackupFolderPath(kFolder) / BackupFileName({2020, 1, 1, 0, 0, 0});
    const std::string backupBytes = kHeader + Line(kCountKey, "1") + Line("1", "z" + Bars(19));
    const char* csv = "/in/a.csv";
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"close",
         [&] {
             App().BeginClosing();
             EXPECT_TRUE(App().SaveBeforeClose()) << "nothing to keep: no failure to ask about";
             App().CancelClosing();
         }},
        {"end of session", [&] { App().SaveOnClose(); }},
        {"autosave",
         [&] {
             // Nothing can change the rows before the load (every command
             // waits for it); the ticks of a whole autosave period write
             // nothing.
             const auto now = AutosavePolicy::Clock::now();
             App().OnAutosaveTick(now);
             App().OnAutosaveTick(now + AutosavePolicy::kLongest);
             RunPosted();
         }},
        {"save", [&] { App().SaveData(); }},
        {"add row", [&] { App().AddRow(); }},
        {"recalculate", [&] { App().Recalculate(); }},
        {"skin", [&] { App().NextSkin(); }},
        {"import",
         [&] {
             dialogs_.answerPath = csv;
             App().Import();
         }},
        {"restore",
         [&] {
             dialogs_.chosen = 0;
             App().RestoreBackup();
         }},
        {"save after a failure", [&] { App().SaveAfterGuardedFailure(); }},
    };
    FakeSkinPorts skins;
    for (const Case& c : cases) {
        Store(kStored);
        files_.SetFile(backup, backupBytes);
        files_.SetFile(csv, "\xEF\xBB\xBF网站名称\r\n乙\r\n");
        files_.SetUnreadable(DataPath());
        const size_t shownBefore = messages_.Taken().size();
        messages_.choices = {kRetry};
        messages_.onChoose = [&] {
            files_.SetUnreadable(DataPath(), false);  // writable from here on
            c.run();
            RunPosted();
        };
        Build(workers_, &skins.ports);
        const int replaces = files_.ReplaceCount();
        const size_t backups = folders_.ListFiles(BackupFolderPath(kFolder)).size();
        ASSERT_TRUE(App().LoadOnCreate()) << c.what;
        EXPECT_EQ(files_.ReplaceCount(), replaces) << c.what << ": not even tried";
        EXPECT_EQ(Stored(), kStored) << c.what;
        EXPECT_EQ(folders_.ListFiles(BackupFolderPath(kFolder)).size(), backups)
            << c.what << ": no copy kept either";
        EXPECT_EQ(Rows(), 1) << c.what;
        EXPECT_EQ(Cell(0, 1), "one") << c.what;
        EXPECT_FALSE(App().View().CanUndo()) << c.what;
        EXPECT_EQ(messages_.Taken().size(), shownBefore + 1)
            << c.what << ": the question alone was shown";
        // Loaded, the run writes as always.
        App().BeginClosing();
        EXPECT_TRUE(App().SaveBeforeClose()) << c.what;
        EXPECT_EQ(Stored(), kStored) << c.what;
    }
}

TEST_F(UnreadableAtStartTest, AFileHeldForAMomentIsReadAgainWithoutAsking) {
    Store(kStored);
    files_.FailNextReads(DataPath(), 1);
    ASSERT_TRUE(App().LoadOnCreate());
    EXPECT_TRUE(messages_.Taken().empty());
    EXPECT_EQ(Rows(), 1);
}

TEST_F(UnreadableAtStartTest, OnlyAMissingFileIsANewEmptyLedger) {
    ASSERT_TRUE(App().LoadOnCreate());
    EXPECT_TRUE(messages_.Taken().empty());
    EXPECT_FALSE(App().View().ReadOnly());
    EXPECT_EQ(Rows(), 0);
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kHeader + Line(kCountKey, "0"));
}

TEST_F(UnreadableAtStartTest, AFileTooBigToHoldIsRefusedBeforeAnythingIsWritten) {
    Store(kStored);
    files_.ThrowOnReads(true);
    messages_.choices = {kQuit};
    EXPECT_FALSE(App().LoadOnCreate());
    const auto shown = messages_.Taken();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(texts::kTooBigText), std::string::npos);
    EXPECT_NE(shown[0].text.find(PathToGbk(DataPath())), std::string::npos);
    files_.ThrowOnReads(false);
    App().SaveOnClose();
    EXPECT_EQ(Stored(), kStored);
}

TEST_F(UnreadableAtStartTest, ALockThatCannotBeMadeIsNoWriterAndTheQuestionSaysWhy) {
    // Each way the lock file can fail (as the native layers report them).
    // Every copy started on such a folder fails to lock alike: were each
    // taken for the writer, the second's save would wipe the first's edits.
    struct Case {
        const char* what;
        const char* reason;
        bool quit;  // 退出 rather than 只读打开 (the second of the two buttons)
    };
    const Case cases[] = {
        {"the lock file is a folder", "Is a directory", false},
        {"the lock file is immutable", "Operation not permitted", false},
        {"the folder is read-only", "Read-only file system", false},
        {"the folder is read-only, 退出", "Read-only file system", true},
    };
    const std::filesystem::path lockFile = LockFileName(DataPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(kStored);
        files_.FailLock(DataPath(), c.reason);
        messages_.choices = {c.quit ? 1 : 0};
        const int replaces = files_.ReplaceCount();
        const size_t asked = messages_.ChosenFrom().size();
        Build(workers_);
        const bool started = App().LoadOnCreate();
        const auto shown = messages_.Taken();
        ASSERT_EQ(messages_.ChosenFrom().size(), asked + 1);
        const Text& question = shown.back().text;
        EXPECT_EQ(question.find(texts::kLockFailedText), 0u) << question;
        EXPECT_NE(question.find(PathToGbk(lockFile) + "\r\n" + c.reason), std::string::npos)
            << question;
        EXPECT_EQ(Buttons(asked), kTwo);
        if (!c.quit) {
            ASSERT_TRUE(started);
            EXPECT_TRUE(App().View().ReadOnly());
            EXPECT_EQ(window_.GetText(), Text(texts::kWindowTitle) + texts::kReadOnlyTitle);
            EXPECT_EQ(Rows(), 1) << "a read-only run shows the rows";
            WriteEverythingAndClose();
        } else {
            EXPECT_FALSE(started);
            App().SaveOnClose();
        }
        EXPECT_EQ(Stored(), kStored);
        EXPECT_EQ(files_.ReplaceCount(), replaces) << "not even tried";
        app_.reset();
        files_.FailLock(DataPath(), "");
    }
    // Once the lock can be made, the next start is the writer.
    const size_t asked = messages_.ChosenFrom().size();
    Build(workers_);
    ASSERT_TRUE(App().LoadOnCreate());
    EXPECT_EQ(messages_.ChosenFrom().size(), asked);
    EXPECT_FALSE(App().View().ReadOnly());
}

TEST_F(UnreadableAtStartTest, ASecondCopyIsAskedAndTheLockGoesWithTheFirst) {
    Store(kStored);
    ASSERT_TRUE(App().LoadOnCreate());  // the first copy, still running
    FakeControl secondWindow;
    FakeMessages secondMessages;
    secondMessages.choices = {0};  // 只读打开
    LedgerApp second(MainControls{secondWindow, grid_, editor_,
                                  SummaryBoxes{income_, expense_, netProfit_, total_}, editMode_,
                                  browseMode_, instructions_, panel_},
                     Services{secondMessages, shell_, workers_, ui_, files_, kFolder});
    ASSERT_TRUE(second.LoadOnCreate());
    const auto shown = secondMessages.Taken();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(texts::kAlreadyOpenText), std::string::npos);
    EXPECT_NE(shown[0].text.find(PathToGbk(DataPath())), std::string::npos);
    EXPECT_EQ(secondMessages.ChosenFrom()[0], kTwo);
    EXPECT_TRUE(second.View().ReadOnly());
    EXPECT_EQ(second.View().RowCount(), 1) << "a read-only copy shows the rows";
    second.GoToCell({0, 1});
    second.EditCurrentCell();
    editor_.SetText("changed by the second copy");
    second.CommitEdit();
    ASSERT_EQ(second.View().Cell(0, 1), "changed by the second copy");
    second.SaveOnClose();
    EXPECT_EQ(Stored(), kStored);

    // 退出 on a second copy ends it before it reads anything.
    FakeMessages thirdMessages;
    thirdMessages.choices = {1};
    LedgerApp third(MainControls{secondWindow, grid_, editor_,
                                 SummaryBoxes{income_, expense_, netProfit_, total_}, editMode_,
                                 browseMode_, instructions_, panel_},
                    Services{thirdMessages, shell_, workers_, ui_, files_, kFolder});
    EXPECT_FALSE(third.LoadOnCreate());

    // Once the first copy has ended, the next start is the writer again.
    app_.reset();
    FakeMessages laterMessages;
    LedgerApp later(MainControls{secondWindow, grid_, editor_,
                                 SummaryBoxes{income_, expense_, netProfit_, total_}, editMode_,
                                 browseMode_, instructions_, panel_},
                    Services{laterMessages, shell_, workers_, ui_, files_, kFolder});
    ASSERT_TRUE(later.LoadOnCreate());
    EXPECT_TRUE(laterMessages.Taken().empty());
    EXPECT_FALSE(later.View().ReadOnly());
}

}  // namespace
}  // namespace hetian::testing
