// The skins: the number sequence of "更换皮肤", what the engine is handed,
// the key "皮肤" after every click, the engine file beside the program, and
// the skin applied at start-up before the rows are loaded.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "skin/SkinCatalogueIds.h"
#include "skin/Skins.h"
#include "support/FakeSkinPorts.h"
#include "support/MemoryFileSystem.h"
#include "unit/LedgerFixture.h"

namespace hetian::testing {
namespace {

const std::filesystem::path kProgramFolder = "/program";
const std::filesystem::path kEngineFile = "/program/SkinEngine.dll";

// Skins over in-memory ports and an in-memory data file.
class SkinsTest : public ::testing::Test {
  protected:
    // A data file holding "皮肤" = stored (nothing when stored is null).
    void StoreSkin(const char* stored) {
        if (stored != nullptr)
            files_.SetFile(DataPath(), kHeader + Line(kSkinKey, stored));
    }
    Skins& Started(const char* stored) {
        StoreSkin(stored);
        skins_ = std::make_unique<Skins>(fake_.ports, kProgramFolder, file_);
        skins_->ApplyStoredSkin(file_.TakeSnapshot());
        return *skins_;
    }
    std::filesystem::path DataPath() const { return DataFilePath(kProgramFolder); }
    Text StoredSkin() { return file_.ReadItem("\xCA\xFD\xBE\xDD", kSkinKey); }
    // The skin number the last engine call selected, 0 for none (checked
    // against the catalogue's bytes, so a wrong skin or length shows).
    int AttachedSkin() {
        const FakeSkinEngine::Call& call = fake_.engine.calls.back();
        if (call.skinIsNull) {
            EXPECT_EQ(call.size, 0u);
            return 0;
        }
        for (int n = 1; n <= kSkinCount; ++n) {
            if (call.bytes == fake_.catalogue.Skin(n) &&
                call.size == fake_.catalogue.Skin(n).size())
                return n;
        }
        ADD_FAILURE() << "bytes that are no skin of the catalogue";
        return -1;
    }

    FakeSkinPorts fake_;
    MemoryFileSystem files_;
    DataFile file_{files_, DataFilePath(kProgramFolder)};
    std::unique_ptr<Skins> skins_;
};

TEST_F(SkinsTest, ClicksStepThroughTheNumbersApplyingAndStoringEach) {
    struct Case {
        const char* stored;            // "皮肤" at start; null: no data file
        std::vector<int32_t> numbers;  // after each click
    };
    const std::vector<Case> cases = {
        {nullptr, {1, 2, 3}}, {"0", {1}},
        {"33", {1, 2}},       {"32", {33, 1}},
        {"40", {41, 42}},     {"-2", {-1, 0, 1}},
        {"abc", {1}},         {"2147483647", {INT_MIN, INT_MIN + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no data file)");
        files_ = MemoryFileSystem();
        fake_.engine.calls.clear();
        Skins& skins = Started(c.stored);
        for (int32_t expected : c.numbers) {
            SCOPED_TRACE(expected);
            // At the engine call the key still holds the number before.
            Text storedAtAttach = "<not called>";
            fake_.engine.onAttach = [&] { storedAtAttach = StoredSkin(); };
            const Text before = StoredSkin();
            skins.NextSkin();
            EXPECT_EQ(skins.CurrentSkinNumber(), expected);
            EXPECT_EQ(AttachedSkin(), expected >= 1 && expected <= 33 ? expected : 0);
            EXPECT_EQ(storedAtAttach, before) << "stored only after the skin was applied";
            EXPECT_EQ(StoredSkin(), std::to_string(expected));
        }
        fake_.engine.onAttach = nullptr;
    }
}

TEST_F(SkinsTest, ThirtyThreeClicksFromOneHandEverySkinOnceAndReturnToOne) {
    Skins& skins = Started("1");
    std::vector<int> applied;
    for (int click = 0; click < 33; ++click) {
        skins.NextSkin();
        applied.push_back(AttachedSkin());
    }
    std::vector<int> expected;
    for (int n = 2; n <= 33; ++n) expected.push_back(n);
    expected.push_back(1);
    EXPECT_EQ(applied, expected);
    EXPECT_EQ(skins.CurrentSkinNumber(), 1);
    EXPECT_EQ(StoredSkin(), "1") << "the click after skin 33 stores 1";
}

TEST_F(SkinsTest, EngineGetsACopyOfTheSkinOrNullThenAnEmptyTextAndThreeZeros) {
    Skins& skins = Started(nullptr);
    for (int32_t n : {1, 17, 33, 0, 34, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(n);
        fake_.engine.calls.clear();
        skins.ApplySkin(n);
        ASSERT_EQ(fake_.engine.calls.size(), 1u);
        const FakeSkinEngine::Call& call = fake_.engine.calls[0];
        if (n >= 1 && n <= 33) {
            const std::string_view skin = fake_.catalogue.Skin(n);
            EXPECT_FALSE(call.skinIsNull);
            EXPECT_EQ(call.size, skin.size());
            EXPECT_EQ(call.bytes, skin);
            EXPECT_NE(call.pointer, static_cast<const void*>(skin.data()))
                << "a temporary copy, not the catalogue's own bytes";
        } else {
            EXPECT_TRUE(call.skinIsNull);
            EXPECT_EQ(call.size, 0u);
        }
        EXPECT_FALSE(call.textIsNull) << "an empty text, never a null pointer";
        EXPECT_EQ(call.text, "");
        EXPECT_EQ(call.first, 0);
        EXPECT_EQ(call.second, 0);
        EXPECT_EQ(call.third, 0);
    }
}

TEST_F(SkinsTest, ARejectedSkinStillCountsAndIsStored) {
    fake_.engine.result = 0;
    Skins& skins = Started("4");
    skins.NextSkin();
    EXPECT_EQ(skins.CurrentSkinNumber(), 5);
    EXPECT_EQ(StoredSkin(), "5");
}

TEST_F(SkinsTest, AFailedWriteOfTheKeyIsIgnored) {
    Skins& skins = Started("7");
    files_.FailWrites(true);
    skins.NextSkin();
    skins.NextSkin();
    EXPECT_EQ(skins.CurrentSkinNumber(), 9);
    EXPECT_EQ(AttachedSkin(), 9);
    files_.FailWrites(false);
    EXPECT_EQ(StoredSkin(), "7") << "the file is as it was";
    skins.NextSkin();
    EXPECT_EQ(StoredSkin(), "10");
}

TEST_F(SkinsTest, AMissingEngineFileIsWrittenFromTheImageThenHidden) {
    Started(nullptr);
    ASSERT_EQ(fake_.files.entries.count(kEngineFile), 1u);
    const FakeEngineFiles::Entry& entry = fake_.files.entries[kEngineFile];
    EXPECT_EQ(entry.bytes, fake_.catalogue.engineImage);
    EXPECT_TRUE(entry.hidden);
    const std::vector<std::string> expected = {"exists /program/SkinEngine.dll",
                                               "write /program/SkinEngine.dll",
                                               "hide /program/SkinEngine.dll"};
    EXPECT_EQ(fake_.files.log, expected);
    ASSERT_EQ(fake_.engine.calls.size(), 1u) << "the engine is called once the file is there";
    EXPECT_TRUE(fake_.engine.calls[0].skinIsNull) << "no stored skin: skin 0";
}

TEST_F(SkinsTest, AnExistingEntryOfTheEngineFilesNameIsLeftAlone) {
    struct Case {
        const char* what;
        FakeEngineFiles::Entry entry;
    };
    const std::vector<Case> cases = {
        {"a file of other content, not hidden, read-only", {false, "older engine", false, true}},
        {"an empty file", {false, "", false, false}},
        {"a directory", {true, "", false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_.files = FakeEngineFiles();
        fake_.files.entries[kEngineFile] = c.entry;
        Skins& skins = Started("3");
        skins.NextSkin();
        const FakeEngineFiles::Entry& after = fake_.files.entries[kEngineFile];
        EXPECT_EQ(after.directory, c.entry.directory);
        EXPECT_EQ(after.bytes, c.entry.bytes);
        EXPECT_EQ(after.hidden, c.entry.hidden);
        EXPECT_EQ(after.readOnly, c.entry.readOnly);
        for (const std::string& operation : fake_.files.log)
            EXPECT_EQ(operation.rfind("exists ", 0), 0u) << operation;
        EXPECT_EQ(AttachedSkin(), 4) << "the skin is applied all the same";
    }
}

TEST_F(SkinsTest, EveryApplyMakesSureOfTheEngineFile) {
    Skins& skins = Started(nullptr);
    fake_.files.entries.clear();  // deleted while the program runs
    skins.NextSkin();
    EXPECT_EQ(fake_.files.entries.count(kEngineFile), 1u);
    EXPECT_TRUE(fake_.files.entries[kEngineFile].hidden);
}

TEST_F(SkinsTest, AFolderThatCannotBeWrittenIsNotReported) {
    fake_.files.failWrites = true;
    Skins& skins = Started("2");
    EXPECT_EQ(fake_.files.entries.count(kEngineFile), 0u);
    EXPECT_EQ(AttachedSkin(), 2) << "the engine call is still made";
    EXPECT_EQ(skins.CurrentSkinNumber(), 2);
}

TEST(SkinEngineFilePathTest, IsTheProgramFolderAndTheEngineName) {
    EXPECT_EQ(SkinEngineFilePath("/opt/hetian"),
              std::filesystem::path("/opt/hetian/SkinEngine.dll"));
    EXPECT_EQ(SkinEngineFilePath("/opt/hetian/"),
              std::filesystem::path("/opt/hetian/SkinEngine.dll"));
}

// The start-up load with skin ports: stages 3 and 4 between the row count
// and the rows.
class SkinnedLedgerTest : public LedgerFixture {
  protected:
    LedgerApp& StartSkinned() {
        Build(workers_, &skins_.ports);
        return Start();
    }
    FakeSkinPorts skins_;
};

TEST_F(SkinnedLedgerTest, StoredSkinIsAppliedOnceBeforeAnyRowIsLoaded) {
    Store(kHeader + Line(kCountKey, "2") + Line("1", Bars(19)) + Line("2", Bars(19)) +
          Line(kSkinKey, "5"));
    int rowsAtAttach = -1;
    skins_.engine.onAttach = [&] { rowsAtAttach = App().View().RowCount(); };
    StartSkinned();
    ASSERT_EQ(skins_.engine.calls.size(), 1u);
    EXPECT_EQ(skins_.engine.calls[0].bytes, skins_.catalogue.Skin(5));
    EXPECT_EQ(rowsAtAttach, 0);
    EXPECT_EQ(Rows(), 2);
}

TEST_F(SkinnedLedgerTest, StoredTextIsReadAsANumber) {
    struct Case {
        const char* stored;  // null: no key
        int32_t skin;        // handed at start-up, 0 for none
        int32_t afterClick;
    };
    const std::vector<Case> cases = {
        {nullptr, 0, 1}, {"", 0, 1},         {"12", 12, 13},
        {" 7xyz", 7, 8}, {"\xA3\xB3", 3, 4},  // "３"
        {"-2", 0, -1},   {"abc", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no key)");
        skins_.engine.calls.clear();
        files_ = MemoryFileSystem();
        Store(kHeader + Line(kCountKey, "0") + (c.stored ? Line(kSkinKey, c.stored) : ""));
        StartSkinned();
        ASSERT_EQ(skins_.engine.calls.size(), 1u);
        EXPECT_EQ(skins_.engine.calls[0].bytes, skins_.catalogue.Skin(c.skin));
        App().NextSkin();
        EXPECT_EQ(DataFile(files_, DataPath()).ReadItem("\xCA\xFD\xBE\xDD", kSkinKey),
                  std::to_string(c.afterClick));
    }
}

TEST_F(SkinnedLedgerTest, WithoutSkinPortsTheButtonDoesNothing) {
    Store(kHeader + Line(kSkinKey, "5"));
    Start();
    App().NextSkin();
    EXPECT_EQ(Stored(), kHeader + Line(kSkinKey, "5"));
}

}  // namespace
}  // namespace hetian::testing
