// Text being typed in the open cell editor is part of the ledger: the
// autosave, the close, the end of the session and the save after a failure
// write it as if it had been committed, and leave the editor open for the
// user to go on typing. No save makes an undo step; the commit makes one,
// from the text the cell had before the editor opened.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "LedgerFixture.h"

namespace hetian::testing {
namespace {

const std::string kStored =
    kHeader + Line(kCountKey, "2") + Line("1", "a1|a2" + Bars(18)) + Line("2", "b1|b2" + Bars(18));

class OpenEditorSaveTest : public LedgerFixture {
  protected:
    void SetUp() override {
        Store(kStored);
        ASSERT_TRUE(App().LoadOnCreate());
    }
    // The editor opened on row 1, column 2 ("b2"), the user typing `text`.
    void OpenAndType(const char* text) {
        App().GoToCell({1, 2});
        App().EditCurrentCell();
        ASSERT_TRUE(editor_.IsVisible());
        ASSERT_EQ(editor_.GetText(), "b2");
        editor_.SetText(text);
    }
    // Row 2's line as stored.
    std::string StoredRow2() {
        const std::string stored = Stored();
        const size_t at = stored.find("\r\n2=");
        return at == std::string::npos
                   ? "<none>"
                   : stored.substr(at + 4, stored.find("\r\n", at + 4) - at - 4);
    }
    // Row 2's field `column` (1..19) as stored.
    std::string StoredField(int column) {
        std::string line = StoredRow2();
        for (int c = 1; c < column; ++c) line.erase(0, line.find('|') + 1);
        return line.substr(0, line.find('|'));
    }
    void Autosave() {
        // A tick finds the typing; one a quiet time later saves.
        App().OnAutosaveTick(now_);
        now_ += AutosavePolicy::kQuiet;
        App().OnAutosaveTick(now_);
        now_ += AutosavePolicy::kQuiet;
        RunPosted();
    }
    // The undo steps there are: none, or (when there is one) exactly one.
    size_t Steps() {
        if (!App().View().CanUndo())
            return 0;
        App().Undo();
        const size_t steps = App().View().CanUndo() ? 2 : 1;
        App().Redo();
        return steps;
    }

    AutosavePolicy::Clock::time_point now_ = AutosavePolicy::Clock::now();
};

TEST_F(OpenEditorSaveTest, EverySaveHoldsTheTypedTextAndLeavesTheEditorOpen) {
    struct Path {
        const char* what;
        std::function<void()> save;
    };
    const Path paths[] = {
        {"autosave", [this] { Autosave(); }},
        {"close",
         [this] {
             App().BeginClosing();
             EXPECT_TRUE(App().SaveBeforeClose());
             App().CancelClosing();  // a window the user kept
         }},
        {"end of session", [this] { App().SaveOnClose(); }},
        {"after a failure", [this] { App().SaveAfterGuardedFailure(); }},
    };
    for (const Path& path : paths) {
        Store(kStored);
        Build(workers_);
        ASSERT_TRUE(App().LoadOnCreate()) << path.what;
        OpenAndType("typed");
        path.save();
        EXPECT_EQ(StoredRow2(), "b1|typed|" + Bars(17)) << path.what;
        EXPECT_TRUE(editor_.IsVisible()) << path.what << ": the editor stays open";
        EXPECT_EQ(editor_.GetText(), "typed") << path.what;
        EXPECT_EQ(Steps(), 0u) << path.what << ": a save is no undo step";
        // The user goes on typing in the same editor; the next save has all.
        editor_.SetText("typed on");
        path.save();
        EXPECT_EQ(StoredRow2(), "b1|typed on|" + Bars(17)) << path.what;
        EXPECT_EQ(Steps(), 0u) << path.what;
        // Enter: the one step, from the text before the editor opened.
        App().OnEditorKeyPressed(CellEditor::kEnterKey, 0);
        EXPECT_FALSE(editor_.IsVisible()) << path.what;
        EXPECT_EQ(Steps(), 1u) << path.what;
        EXPECT_EQ(Cell(1, 2), "typed on") << path.what;
        App().Undo();
        EXPECT_EQ(Cell(1, 2), "b2") << path.what;
        EXPECT_FALSE(App().View().CanUndo()) << path.what;
        App().Redo();
        EXPECT_EQ(Cell(1, 2), "typed on") << path.what;
        EXPECT_EQ(Cell(0, 2), "a2") << path.what << ": no other cell";
    }
}

TEST_F(OpenEditorSaveTest, TextTypedBackToWhatItWasPutsTheCellBack) {
    OpenAndType("typed");
    Autosave();
    ASSERT_EQ(StoredRow2(), "b1|typed|" + Bars(17));
    editor_.SetText("b2");
    Autosave();
    EXPECT_EQ(StoredRow2(), "b1|b2|" + Bars(17));
    EXPECT_TRUE(editor_.IsVisible());
    App().OnEditorKeyPressed(CellEditor::kEnterKey, 0);
    EXPECT_EQ(Cell(1, 2), "b2");
    EXPECT_EQ(Steps(), 0u) << "nothing changed";
}

TEST_F(OpenEditorSaveTest, ACellWrittenByOtherHandsMeanwhileIsWhatTheUndoBringsBack) {
    // The editor open on row 2's 推广利润 (column 12), which a recalculation
    // writes.
    App().GoToCell({1, 12});
    App().EditCurrentCell();
    ASSERT_TRUE(editor_.IsVisible());
    editor_.SetText("typed");
    Autosave();
    ASSERT_EQ(StoredField(12), "typed");
    // The recalculation writes the cell under the open editor.
    App().Recalculate();
    RunPosted();
    ASSERT_EQ(Cell(1, 15), "0") << "the recalculation ran";
    Autosave();
    EXPECT_EQ(StoredField(12), "typed") << "the editor's text is put again";
    App().OnEditorKeyPressed(CellEditor::kEnterKey, 0);
    ASSERT_EQ(Steps(), 1u);
    App().Undo();
    EXPECT_EQ(Cell(1, 12), "0") << "the recalculation's text, not the one before it";
}

TEST_F(OpenEditorSaveTest, ACharacterTheFileCannotHoldIsNeverPut) {
    OpenAndType("typed");
    Autosave();
    editor_.SetText("typed?");
    editor_.unstorable = 0x1F600;
    Autosave();
    EXPECT_EQ(StoredRow2(), "b1|typed|" + Bars(17)) << "the last text that can be stored";
    EXPECT_TRUE(messages_.Taken().empty()) << "a save tells nothing of it";
    // Leaving the editor refuses the text: the cell is as before the editor.
    App().OnEditorFocusLost();
    EXPECT_EQ(messages_.Taken().size(), 1u);
    EXPECT_EQ(Cell(1, 2), "b2");
    EXPECT_EQ(Steps(), 0u);
    // A close with such a text says so by name, as a commit does.
    OpenAndType("x?");
    App().BeginClosing();
    EXPECT_TRUE(App().SaveBeforeClose());
    ASSERT_EQ(messages_.Taken().size(), 2u);
    EXPECT_NE(messages_.Taken()[1].text.find("U+1F600"), std::string::npos);
}

}  // namespace
}  // namespace hetian::testing
