// The replacement both platform layers share, over steps that fail where
// told: whatever step fails, the target is never moved onto, the temporary
// file is removed, and the failing step's reason is the one kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/files/TempFileName.h"
#include "store/files/TempFileReplacement.h"

namespace hetian {
namespace {

// Steps that record what they were asked and fail at the step named.
class RecordedSteps : public TempFileSteps {
  public:
    // Each step compares this with its own name, so a misspelt value makes no step fail and the
    // replacement succeeds.
    std::string failAt;  // "create", "write", "flush", "close", "move"; "" for none
    int takenNames = 0;  // names found taken before one can be created

    bool CreateNew(const std::filesystem::path& temp, bool& taken) override {
        // Noted before the outcome is known, so the list holds every name tried, also those found
        // taken or refused.
        created.push_back(temp);
        // Taken is settled ahead of failAt and counts down per call: with 3, calls one to three
        // report a taken name and the fourth goes on to create.
        taken = takenNames > 0;
        if (taken) {
            --takenNames;
            return Failed("taken");
        }
        return failAt == "create" ? Failed("create") : true;
    }
    bool Write(std::string_view bytes) override {
        // A refused piece is not appended, so written holds accepted bytes only.
        if (failAt == "write")
            return Failed("write");
        written.append(bytes);
        return true;
    }
    bool Flush() override { return failAt == "flush" ? Failed("flush") : Did("flush"); }
    bool Close() override { return failAt == "close" ? Failed("close") : Did("close"); }
    bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) override {
        // Set before the result is chosen, so a move that fails still leaves its mark: a non-empty
        // value means tried, not succeeded.
        moved = temp.filename().u8string() + ">" + target.filename().u8string();
        return failAt == "move" ? Failed("move") : true;
    }
    void Remove(const std::filesystem::path& temp) override { removed.push_back(temp); }
    // Copies the reason as it stands at the time of the call; it stays empty if no step has failed
    // yet.
    void RecordFailure() override { recorded.push_back(lastError_); }

    std::vector<std::filesystem::path> created;
    std::string written;
    // Flushes and closes that succeeded, in order; a failing one leaves no entry here.
    std::vector<std::string> done;
    std::string moved;
    std::vector<std::filesystem::path> removed;
    std::vector<std::string> recorded;

  private:
    bool Failed(const char* step) {
        // Kept until another step fails; a later success, such as the close after a failed write,
        // does not clear it.
        lastError_ = step;
        return false;
    }
    bool Did(const char* step) {
        done.push_back(step);
        return true;
    }
    std::string lastError_;
};

const std::filesystem::path kTarget = std::filesystem::u8path("/app/数据.ini");

// The returned source owns its copy of the pieces. It stops at the first piece the sink refuses;
// with failAtEnd it hands over all of them and only then reports failure, so bytes are already
// written by that time.
PieceSource Pieces(std::vector<std::string> pieces, bool failAtEnd = false) {
    return [pieces, failAtEnd](const PieceSink& sink) {
        for (const std::string& piece : pieces)
            if (!sink(piece))
                return false;
        return !failAtEnd;
    };
}

TEST(TempFileReplacementTest, AReplacementWritesFlushesClosesAndMovesItsOwnTemporary) {
    RecordedSteps steps;
    // The empty piece in the middle must neither end the writing nor add bytes.
    ASSERT_TRUE(ReplaceThroughTempFile(steps, kTarget, 77, Pieces({"[a]\r\n", "", "k=v\r\n"})));
    ASSERT_EQ(steps.created.size(), 1u);
    const std::filesystem::path temp = steps.created[0];
    uint32_t id = 0;
    EXPECT_EQ(temp.parent_path(), kTarget.parent_path()) << "beside the target";
    EXPECT_TRUE(IsTempFileNameOf(kTarget.filename(), temp.filename(), &id));
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(steps.written, "[a]\r\nk=v\r\n");
    // Comparing the whole list also proves the order and that each was done just once.
    EXPECT_EQ(steps.done, (std::vector<std::string>{"flush", "close"}));
    EXPECT_EQ(steps.moved, temp.filename().u8string() + ">" + kTarget.filename().u8string());
    EXPECT_TRUE(steps.removed.empty());
    EXPECT_TRUE(steps.recorded.empty());
}

TEST(TempFileReplacementTest, AFailureAtAnyStepRemovesTheTemporaryAndKeepsItsReason) {
    // One row per step that can fail once the temporary exists; a failing creation leaves nothing
    // to remove and is tested apart.
    struct Case {
        const char* failAt;
        bool sourceFails;
        const char* reason;  // the one kept as the last failure
        bool moveTried;
    };
    const Case cases[] = {
        {"write", false, "write", false},
        {"flush", false, "flush", false},
        {"close", false, "close", false},
        {"move", false, "move", true},
        {"", true, "", false},  // the source could not make a piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt + std::string(c.sourceFails ? "source" : ""));
        RecordedSteps steps;
        steps.failAt = c.failAt;
        EXPECT_FALSE(ReplaceThroughTempFile(steps, kTarget, 5, Pieces({"x"}, c.sourceFails)));
        ASSERT_EQ(steps.created.size(), 1u);
        EXPECT_EQ(steps.removed, steps.created) << "the temporary file goes";
        EXPECT_EQ(steps.moved.empty(), !c.moveTried) << "never moved onto the target";
        ASSERT_FALSE(steps.recorded.empty());
        // No step fails when the source does, so the reason recorded there is empty.
        EXPECT_EQ(steps.recorded.front(), c.reason) << "the failing step's reason first";
        // A failing close is left out because only a successful one is entered in done.
        if (std::string(c.failAt) != "close") {
            EXPECT_NE(std::find(steps.done.begin(), steps.done.end(), "close"), steps.done.end())
                << "closed before it is removed";
        }
    }
}

TEST(TempFileReplacementTest, ANameTakenIsPassedOverAndOnlyAFewAreTried) {
    {
        RecordedSteps steps;
        steps.takenNames = 3;  // left by processes that still run, say
        ASSERT_TRUE(ReplaceThroughTempFile(steps, kTarget, 9, Pieces({"x"})));
        ASSERT_EQ(steps.created.size(), 4u);
        for (size_t i = 1; i < steps.created.size(); ++i)
            EXPECT_NE(steps.created[i], steps.created[i - 1]) << "a new name each time";
        // The part before '>' is the temporary's name: the file moved must be the fourth, the only
        // one really created.
        EXPECT_EQ(steps.moved.substr(0, steps.moved.find('>')),
                  steps.created.back().filename().u8string());
    }
    {
        RecordedSteps steps;
        // Far more than the tries allowed, so the limit of 8 ends the loop, not a free name.
        steps.takenNames = 100;
        EXPECT_FALSE(ReplaceThroughTempFile(steps, kTarget, 9, Pieces({"x"})));
        EXPECT_EQ(steps.created.size(), 8u);
        EXPECT_TRUE(steps.removed.empty()) << "none of the names was ours";
        // One entry for all eight tries: a taken name is not recorded each time.
        EXPECT_EQ(steps.recorded, std::vector<std::string>{"taken"});
    }
    {
        // Any other reason a file cannot be created is not tried again.
        RecordedSteps steps;
        // Here taken stays false, which is what tells this failure from a name in use and ends the
        // tries after one.
        steps.failAt = "create";
        EXPECT_FALSE(ReplaceThroughTempFile(steps, kTarget, 9, Pieces({"x"})));
        EXPECT_EQ(steps.created.size(), 1u);
        EXPECT_TRUE(steps.removed.empty());
        EXPECT_EQ(steps.recorded, std::vector<std::string>{"create"});
        EXPECT_TRUE(steps.moved.empty());
    }
}

}  // namespace
}  // namespace hetian
