// A LedgerApp over in-memory controls and files: the program's flow as the
// window drives it, without a window. Shared by the load, save, command and
// recalculation tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "ledger/LedgerApp.h"
#include "support/FakePorts.h"
#include "support/MemoryFileSystem.h"
#include "support/MemoryFolders.h"

namespace hetian::testing {

// GBK spellings of the data file's names, for building expected bytes.
inline const std::string kHeader = "[\xCA\xFD\xBE\xDD]\r\n";       // [数据]
inline const std::string kCountKey = "\xD7\xDC\xCA\xFD";           // 总数
inline const std::string kIncomeKey = "\xD7\xDC\xCA\xD5\xC8\xEB";  // 总收入
inline const std::string kExpenseKey = "\xD6\xA7\xB3\xF6";         // 支出
inline const std::string kProfitKey = "\xC0\xFB\xC8\xF3";          // 利润
inline const std::string kSkinKey = "\xC6\xA4\xB7\xF4";            // 皮肤
inline const std::string kKeptHeader =
    "[\xCE\xB4\xD4\xD8\xC8\xEB\xB5\xC4\xD0\xD0]\r\n";  // [未载入的行]

inline std::string Line(const std::string& key, const std::string& value) {
    return key + "=" + value + "\r\n";
}
// A stored row line of 19 fields from the given cells (columns 1..19).
inline std::string Bars(int n) {
    return std::string(static_cast<size_t>(n), '|');
}

class LedgerFixture : public ::testing::Test {
  protected:
    static constexpr const char* kFolder = "/ledger";

    LedgerFixture() {
        editMode_.checked = true;
        files_.StampWritesWith(&clock_);  // the backups compare write times with it
    }

    LedgerApp& App() {
        if (!app_)
            Build(workers_);
        return *app_;
    }
    // A new program instance over the fixture's controls and files, with the
    // given workers and skin ports.
    void Build(WorkerPort& workers, SkinPorts* skins = nullptr) {
        Services services{messages_, shell_, workers, ui_, files_, kFolder, skins, &log_};
        services.folders = &folders_;
        services.clock = &clock_;
        services.dialogs = &dialogs_;
        services.clipboard = &clipboard_;
        app_ = std::make_unique<LedgerApp>(
            MainControls{window_, grid_, editor_,
                         SummaryBoxes{income_, expense_, netProfit_, total_}, editMode_,
                         browseMode_, instructions_, panel_},
            services);
    }
    // Starts the program: the load of the window's "created" event.
    LedgerApp& Start() {
        App().LoadOnCreate();
        return *app_;
    }
    std::filesystem::path DataPath() const { return DataFilePath(kFolder); }
    void Store(const std::string& bytes) { files_.SetFile(DataPath(), bytes); }
    // The data file's bytes; "<none>" when it does not exist.
    std::string Stored() {
        std::string bytes;
        return files_.GetFile(DataPath(), bytes) ? bytes : "<none>";
    }
    // What the UI thread does once a command's worker has posted its result.
    void RunPosted() { ui_.Drain(); }
    int Rows() { return App().View().RowCount(); }
    Text Cell(int row, int column) { return App().View().Cell(row, column); }
    // A started ledger of rows whose 网站名称 (column 2) are the given texts
    // (UTF-8), and those texts as the grid holds them now.
    void StartWithSites(const std::vector<std::string>& sites) {
        std::string bytes = kHeader + Line(kCountKey, std::to_string(sites.size()));
        for (size_t i = 0; i < sites.size(); ++i)
            bytes += Line(std::to_string(i + 1), "|" + Utf8ToGbk(sites[i]) + Bars(18));
        Store(bytes);
        Start();
    }
    std::vector<std::string> Sites() {
        std::vector<std::string> sites;
        for (int r = 0; r < Rows(); ++r) sites.push_back(GbkToUtf8(Cell(r, 2)));
        return sites;
    }
    // The user types `text` into the cell: it becomes current, F2 opens the
    // editor on it, and the editor is left (one undo step, as any edit).
    void Type(int row, int column, const Text& text) {
        App().GoToCell({row, column});
        App().EditCurrentCell();
        editor_.SetText(text);
        App().CommitEdit();
    }

    FakeControl window_{"", {50, 50, 789, 683}};
    FakeGridView grid_;
    FakeControl editor_;
    FakeControl income_, expense_, netProfit_, total_;
    FakeControl editMode_, browseMode_;
    FakeControl instructions_{"\xCA\xB9\xD3\xC3\xCB\xB5\xC3\xF7"};  // 使用说明
    FakeControl panel_{"", {}, false};
    FakeMessages messages_;
    FakeShell shell_;
    InlineWorkers workers_;
    FakeUiQueue ui_;
    FakeLog log_;
    MemoryFileSystem files_;
    MemoryFolders folders_{files_};
    TestClock clock_;
    FakeDataDialogs dialogs_;
    FakeClipboard clipboard_;
    std::unique_ptr<LedgerApp> app_;
};

}  // namespace hetian::testing
