// A data file deleted while the program runs: the next write puts it back
// whole, whichever write comes first (a save, the save at close, the
// totals of a recalculation, the skin number): the rows, the three totals,
// the skin number and the [界面] layout, each as the program last knew it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/Texts.h"
#include "store/datafile/DataFile.h"
#include "support/FakeSkinPorts.h"

namespace hetian::testing {
namespace {

const std::string kLayoutHeader = "[\xBD\xE7\xC3\xE6]\r\n";  // [界面]
const std::string kWidths = "40,70,60,100,100,0,70,70,70,70,70,70,70,70,70,70,70,70,70,70";
const std::string kOrder = "1,0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19";
const std::string kWindow = "10,20,900,700";

// Two rows, totals (利润 stored in quotes, with blanks a read keeps), skin
// 4, and a layout.
std::string StartFile() {
    return kHeader + Line(kCountKey, "2") + Line("1", "a" + Bars(19)) + Line("2", "b" + Bars(19)) +
           Line(kIncomeKey, "1025") + Line(kExpenseKey, "20") + Line(kProfitKey, "\" 25 \"") +
           Line(kSkinKey, "4") + kLayoutHeader + Line("\xC1\xD0\xBF\xED", kWidths) +  // 列宽
           Line("\xC1\xD0\xD0\xF2", kOrder) +                                         // 列序
           Line("\xB4\xB0\xBF\xDA", kWindow) +                                        // 窗口
           Line("\xD7\xEE\xB4\xF3\xBB\xAF", "1");                                     // 最大化
}

class DeletedDataFileTest : public LedgerFixture {
  protected:
    // What a read of the file gives for the key ("<none>": no file).
    std::string Item(const char* section, const char* key) {
        if (!files_.Exists(DataPath()))
            return "<none>";
        MemoryFileSystem copy = files_;
        return DataFile(copy, DataPath()).ReadItem(section, key);
    }
    FakeSkinPorts skins_;
};

TEST_F(DeletedDataFileTest, TheNextWriteOfAnyKindPutsTheFileBackWhole) {
    struct Case {
        const char* what;
        void (*act)(LedgerApp& app);
        std::string income, expense, profit, skin;
    };
    const Case cases[] = {
        {"保存数据", [](LedgerApp& app) { app.SaveData(); }, "1025", "20", " 25 ", "4"},
        {"the save at close", [](LedgerApp& app) { app.SaveBeforeClose(); }, "1025", "20", " 25 ",
         "4"},
        {"重新计算, then 保存数据",
         [](LedgerApp& app) {
             app.Recalculate();
             app.SaveData();
         },
         "0", "0", "0", "4"},
        {"更换皮肤, then 保存数据",
         [](LedgerApp& app) {
             app.NextSkin();
             app.SaveData();
         },
         "1025", "20", " 25 ", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        Store(StartFile());
        Build(workers_, &skins_.ports);
        Start();
        Type(1, 1, "changed");
        files_.RemoveFile(DataPath());
        c.act(App());
        RunPosted();
        messages_.Taken();

        EXPECT_EQ(Item(texts::kSection, texts::kKeyCount), "2");
        EXPECT_EQ(Item(texts::kSection, texts::kKeyIncome), c.income);
        EXPECT_EQ(Item(texts::kSection, texts::kKeyExpense), c.expense);
        EXPECT_EQ(Item(texts::kSection, texts::kKeyNetProfit), c.profit);
        EXPECT_EQ(Item(texts::kSection, texts::kKeySkin), c.skin);
        EXPECT_EQ(Item(texts::kLayoutSection, texts::kKeyColumnWidths), kWidths);
        EXPECT_EQ(Item(texts::kLayoutSection, texts::kKeyColumnOrder), kOrder);
        EXPECT_EQ(Item(texts::kLayoutSection, texts::kKeyWindowRect), kWindow);
        EXPECT_EQ(Item(texts::kLayoutSection, texts::kKeyMaximised), "1");
        // The next start shows the rows, the change included.
        app_.reset();
        Start();
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(Cell(0, 1), "a");
        EXPECT_EQ(Cell(1, 1), "changed");
        EXPECT_EQ(income_.GetText(), c.income);
    }
}

TEST_F(DeletedDataFileTest, WhatWasWrittenSinceTheStartIsWhatComesBack) {
    // A new ledger: nothing to keep at start; the totals and the skin
    // written during the run are what the file gets back.
    Build(workers_, &skins_.ports);
    Start();
    App().AddRow();
    App().Recalculate();
    App().NextSkin();
    App().SaveData();
    RunPosted();
    files_.RemoveFile(DataPath());
    App().SaveData();
    RunPosted();
    EXPECT_EQ(Item(texts::kSection, texts::kKeyCount), "1");
    EXPECT_EQ(Item(texts::kSection, texts::kKeyIncome), "0");
    EXPECT_EQ(Item(texts::kSection, texts::kKeySkin), "1");
    EXPECT_EQ(Item(texts::kLayoutSection, texts::kKeyWindowRect), "");  // never stored
    // A file that is there is changed as it is: nothing is put back into it.
    Store(kHeader + Line(kCountKey, "1") + Line("1", Bars(19)));
    Type(0, 1, "x");
    App().SaveData();
    RunPosted();
    EXPECT_EQ(Item(texts::kSection, texts::kKeyCount), "1");
    EXPECT_EQ(Item(texts::kSection, texts::kKeyIncome), "");
    EXPECT_EQ(Item(texts::kSection, texts::kKeySkin), "");
}

}  // namespace
}  // namespace hetian::testing
