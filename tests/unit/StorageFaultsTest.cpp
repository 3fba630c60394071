// Every path that writes the data file, under every kind of storage failure:
// the old file must survive byte for byte, and each failure is told to the
// user the way the program decided (a save: an error naming the file; the
// close: a question; the totals and the skin number: silently).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/GbkText.h"
#include "store/backups/Backups.h"
#include "support/FakeSkinPorts.h"

namespace hetian::testing {
namespace {

struct Fault {
    const char* what;
    std::function<void(MemoryFileSystem&)> inject;
};

struct WritePath {
    const char* what;
    std::function<void(LedgerApp&)> run;
    const char* told;  // the message kind the user sees, "" for none
};

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> faults = {
        {"every replacement fails", [](MemoryFileSystem& f) { f.FailReplaces(true); }},
        {"the next operation and all after it fail",
         [](MemoryFileSystem& f) { f.FailFromOperation(1); }},
        {"the read before the write fails",
         [](MemoryFileSystem& f) { f.SetUnreadable(DataFilePath("/ledger")); }},
        {"the folder is read-only", [](MemoryFileSystem& f) { f.SetFolderReadOnly("/ledger"); }},
        {"disk full after 0 bytes", [](MemoryFileSystem& f) { f.FailNextReplaceAfterBytes(0); }},
        {"disk full after 1 byte", [](MemoryFileSystem& f) { f.FailNextReplaceAfterBytes(1); }},
        {"disk full in the middle", [](MemoryFileSystem& f) { f.FailNextReplaceAfterBytes(40); }},
    };
    return faults;
}

const std::vector<WritePath>& WritePaths() {
    static const std::vector<WritePath> paths = {
        {"save command", [](LedgerApp& app) { app.SaveData(); }, "error"},
        {"save before close",
         [](LedgerApp& app) {
             app.BeginClosing();
             app.SaveBeforeClose();
         },
         "ask"},
        {"save when the window is destroyed", [](LedgerApp& app) { app.SaveOnClose(); }, ""},
        {"recalculation totals", [](LedgerApp& app) { app.Recalculate(); }, ""},
        {"skin number", [](LedgerApp& app) { app.NextSkin(); }, ""},
    };
    return paths;
}

struct Combination {
    size_t fault;
    size_t path;
};
void PrintTo(const Combination& c, std::ostream* os) {
    *os << WritePaths()[c.path].what << " / " << Faults()[c.fault].what;
}

std::vector<Combination> AllCombinations() {
    std::vector<Combination> all;
    for (size_t p = 0; p < WritePaths().size(); ++p)
        for (size_t f = 0; f < Faults().size(); ++f) all.push_back({f, p});
    return all;
}

class StorageFaultsTest : public LedgerFixture, public ::testing::WithParamInterface<Combination> {
  protected:
    // Builds the program with skin ports, over a stored ledger of two rows.
    void StartWithSkins() {
        Build(workers_, &skins_.ports);
        Start();
    }
    FakeSkinPorts skins_;
};

TEST_P(StorageFaultsTest, OldFileSurvivesAndTheFailureIsToldAsDecided) {
    const Fault& fault = Faults()[GetParam().fault];
    const WritePath& path = WritePaths()[GetParam().path];
    const std::string before = kHeader + Line(kCountKey, "2") + Line("1", "a" + Bars(19)) +
                               Line("2", "b" + Bars(19)) + Line(kSkinKey, "7");
    Store(before);
    // A backup made a moment ago: the data file's replacement is not
    // preceded by another backup, so the fault meets the data file itself.
    files_.SetFile(BackupFolderPath(kFolder) / BackupFileName(clock_.now), before);
    StartWithSkins();
    // Changes that every write path would store: a new row and amounts.
    App().AddRow();
    Type(2, 6, "100");
    messages_.answer = false;

    fault.inject(files_);
    path.run(App());
    RunPosted();

    EXPECT_EQ(Stored(), before) << "nothing is half-written";
    const auto shown = messages_.Taken();
    if (std::string(path.told).empty()) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, path.told);
        EXPECT_NE(shown[0].text.find(PathToGbk(DataPath())), std::string::npos)
            << "the message names the data file";
    }
    // The program keeps what the user had.
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(2, 6), "100");
}

INSTANTIATE_TEST_SUITE_P(EveryWritePath, StorageFaultsTest, ::testing::ValuesIn(AllCombinations()));

TEST_F(LedgerFixture, RecalculationAndSkinChangeStillShowTheirResultsWhenTheFileCannotBeWritten) {
    FakeSkinPorts skins;
    Build(workers_, &skins.ports);
    Start();
    App().AddRow();
    Type(0, 6, "100");
    files_.FailReplaces(true);
    App().Recalculate();
    RunPosted();
    EXPECT_EQ(income_.GetText(), "100");
    const size_t calls = skins.engine.calls.size();
    App().NextSkin();
    ASSERT_EQ(skins.engine.calls.size(), calls + 1);
    EXPECT_EQ(skins.engine.calls.back().size, skins.catalogue.Skin(1).size())
        << "the skin is applied all the same";
    EXPECT_EQ(Stored(), "<none>");
}

}  // namespace
}  // namespace hetian::testing
