// Fuzzes the whole start-up load: the input is 数据.ini, handed to LedgerApp
// over in-memory controls, file system and skin ports, exactly as the window's
// "created" event runs it (the snapshot, the skin number, the rows, the rows
// kept aside, the totals). Run with libFuzzer's -timeout and -rss_limit_mb, so
// that a load whose time or memory grows faster than the file is found as a
// timeout or an out-of-memory, not only a crash. Then, for every input:
//  - no row is loaded that the file does not hold (at most one per line), and
//    each loaded row has its key in column 0;
//  - the summary boxes never hold more than their display limit;
//  - a save at close succeeds in memory, and a second start on the saved
//    file loads the same rows (columns 1..19) in the same order, followed
//    only by lines the first start kept aside that read as whole rows (they
//    load at the end); after its save, a third start loads what the second
//    did.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ledger/LedgerApp.h"
#include "ledger/SummaryBoxes.h"
#include "support/FakePorts.h"
#include "support/FakeSkinPorts.h"
#include "support/MemoryFileSystem.h"
#include "support/MemoryFolders.h"

namespace {

using namespace hetian;
using namespace hetian::testing;

constexpr const char* kFolder = "/fuzz";

// The skins compiled into the program: read-only for the life of the process,
// as the real catalogue is, so one serves every start (making it costs some
// seventy allocations, a tenth of a start on a small file).
FakeSkinCatalogue& Catalogue() {
    static FakeSkinCatalogue catalogue;
    return catalogue;
}

// One program instance over its own in-memory window. Its backups go to the
// same in-memory files (without a folder port of its own it would list, make
// and prune "/fuzz/备份" on the real disk), stamped by the input's clock.
struct Program {
    Program(MemoryFileSystem& files, TestClock& clock)
        : folders(files),
          app(MainControls{window, grid, editor, SummaryBoxes{income, expense, netProfit, total},
                           editMode, browseMode, instructions, panel},
              Services{messages, shell, workers, ui, files, kFolder, &skins, &log, &folders,
                       &clock}) {
        editMode.checked = true;
    }

    FakeControl window{"", {50, 50, 789, 683}};
    FakeGridView grid;
    FakeControl editor;
    FakeControl income, expense, netProfit, total;
    FakeControl editMode, browseMode;
    FakeControl instructions{"\xCA\xB9\xD3\xC3\xCB\xB5\xC3\xF7"};  // 使用说明
    FakeControl panel{"", {}, false};
    FakeMessages messages;
    FakeShell shell;
    InlineWorkers workers;
    FakeUiQueue ui;
    FakeLog log;
    FakeSkinEngine engine;
    FakeEngineFiles engineFiles;
    SkinPorts skins{engine, Catalogue(), engineFiles};
    MemoryFolders folders;
    LedgerApp app;
};

// Each row's cells 1..19 as one text, the cells joined by NUL bytes: cells
// hold no NUL, so two rows are the same cell for cell exactly when their
// texts are equal (one text a row instead of 19: the comparison was two
// fifths of the target's time). Read through the view the window paints from.
std::vector<Text> Rows(const LedgerView& grid) {
    std::vector<Text> rows;
    rows.reserve(static_cast<size_t>(grid.RowCount()));
    for (int r = 0; r < grid.RowCount(); ++r) {
        const RecordGrid::Row row = grid.Row(r);
        Text packed;
        for (int c = 1; c < RecordGrid::kColumns; ++c) {
            if (c > 1)
                packed.push_back('\0');
            packed += row[static_cast<size_t>(c)];
        }
        rows.push_back(std::move(packed));
    }
    return rows;
}

size_t CountLines(const std::string& bytes) {
    size_t lines = 1;
    for (char c : bytes) lines += (c == '\n' || c == '\r');
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path path = DataFilePath(kFolder);
    MemoryFileSystem files;
    if (!input.empty())
        files.SetFile(path, input);
    // A fixed clock keeps every run of an input the same. The starts all
    // come within a minute: the first save that changes the file makes a
    // backup, a later one does not (at most one a minute), as when the
    // program is restarted at once.
    TestClock clock;

    std::vector<Text> loaded;
    {
        Program first(files, clock);
        first.app.LoadOnCreate();
        const LedgerView& grid = first.app.View();
        FUZZ_CHECK(static_cast<size_t>(grid.RowCount()) <= CountLines(input),
                   "no more rows than the file has lines");
        for (int r = 0; r < grid.RowCount(); ++r)
            FUZZ_CHECK(!grid.Cell(r, 0).empty(), "a loaded row has its key in column 0");
        for (FakeControl* box : {&first.income, &first.expense, &first.netProfit, &first.total})
            FUZZ_CHECK(box->GetText().size() <= 2 * kSummaryDisplayChars,
                       "a summary box holds at most its display limit");
        loaded = Rows(grid);
        first.app.BeginClosing();
        first.app.WaitForWorkers();
        FUZZ_CHECK(first.app.SaveBeforeClose(), "a save in memory succeeds");
        first.app.SaveOnClose();
    }

    std::string saved;
    FUZZ_CHECK(files.GetFile(path, saved), "the save leaves a data file");
    // The second start loads the same rows, then, at the end, the kept lines
    // that read as whole rows (lines beyond the stored count, for one): the
    // load gives back what the first start set aside.
    std::vector<Text> again;
    {
        Program second(files, clock);
        second.app.LoadOnCreate();
        again = Rows(second.app.View());
        FUZZ_CHECK(again.size() <= CountLines(input), "no more rows than the first file had lines");
        FUZZ_CHECK(again.size() >= loaded.size() &&
                       std::equal(loaded.begin(), loaded.end(), again.begin()),
                   "the saved file loads the same rows first");
        second.app.BeginClosing();
        second.app.WaitForWorkers();
        FUZZ_CHECK(second.app.SaveBeforeClose(), "a second save in memory succeeds");
        second.app.SaveOnClose();
    }
    // From then on the ledger is at rest: a third start loads what the
    // second one did.
    Program third(files, clock);
    third.app.LoadOnCreate();
    FUZZ_CHECK(Rows(third.app.View()) == again, "a saved ledger loads its rows again");
    return 0;
}
