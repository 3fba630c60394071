#include "ledger/LedgerApp.h"

#include <utility>

#include "core/Conversions.h"
#include "core/GbkText.h"
#include "core/Texts.h"
#include "calc/Recalculation.h"
#include "editor/Modes.h"
#include "ledger/Instructions.h"
#include "ledger/PromoLinks.h"
#include "ledger/ResizeGrid.h"
#include "ledger/Commands.h"
#include "ledger/StartupLoad.h"
#include "store/layout/LayoutStore.h"

namespace hetian {

std::filesystem::path DataFilePath(const std::filesystem::path& programFolder) {
    // The folder as given, then a forward slash and the file name; Windows
    // accepts "/" as a separator. The name is given as UTF-8 explicitly: a
    // narrow path would be read in the ANSI code page on Windows.
    std::filesystem::path path = programFolder;
    path += std::filesystem::u8path("/\xE6\x95\xB0\xE6\x8D\xAE.ini");  // "/数据.ini"
    return path;
}

std::filesystem::path BackupFolderPath(const std::filesystem::path& programFolder) {
    std::filesystem::path path = programFolder;
    path += std::filesystem::u8path("/\xE5\xA4\x87\xE4\xBB\xBD");  // "/备份"
    return path;
}

// Marks one worker as running for its lifetime.
class LedgerApp::Running {
  public:
    explicit Running(LedgerApp& app) : app_(app) {
        std::lock_guard<std::mutex> lock(app_.runningMutex_);
        ++app_.running_;
    }
    ~Running() {
        std::lock_guard<std::mutex> lock(app_.runningMutex_);
        if (--app_.running_ == 0)
            app_.runningDone_.notify_all();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    LedgerApp& app_;
};

LedgerApp::LedgerApp(MainControls controls, Services services)
    : c_(controls),
      s_(std::move(services)),
      keeper_(s_.files, s_.folders ? *s_.folders : NativeFolders(),
              s_.clock ? *s_.clock : SystemClock(), DataFilePath(s_.programFolder),
              BackupFolderPath(s_.programFolder)),
      backingUp_(s_.files, keeper_, DataFilePath(s_.programFolder)),
      rows_(RowCommandParts{grid_, c_.gridView, editor_, cursor_, history_, s_.messages,
                            [this] { WaitForWorkers(); }}),
      file_(backingUp_, DataFilePath(s_.programFolder)),
      saver_(file_, grid_),
      skins_(s_.skins ? std::make_unique<Skins>(*s_.skins, s_.programFolder, file_) : nullptr),
      data_(grid_,
            DataServices{s_.messages, s_.files, keeper_,
                         s_.collation ? *s_.collation : byteCollation_},
            [this](const std::function<void(GridStep&)>& make) { return rows_.ApplyStep(make); }),
      dataActions_(data_, cursor_, s_.clock ? *s_.clock : SystemClock()) {
    dataActions_.SetDialogs(s_.dialogs);
    // Called on the thread that was saving; the save command tells the
    // user (BackupFailureToTell).
    keeper_.SetFailureHandler([this](const std::filesystem::path&) { backupFailed_ = true; });
    keeper_.SetWrittenHandler([this] { backupFailed_ = false; });
    // A data file deleted while the program runs is written back whole.
    KeepTotalsAcrossDeletion(file_);
    KeepLayoutAcrossDeletion(file_);
}

bool LedgerApp::LoadOnCreate() {
    editor_.Bind(GridRef(grid_, c_.gridView), c_.editor);
    editor_.SetHistory(&history_, &s_.messages);
    cursor_.Bind(GridRef(grid_, c_.gridView), editor_);
    // One parse of the file serves every read of the load.
    OpenedDataFile opened = OpenDataFile(file_, s_.files, s_.messages, writerLock_);
    if (opened.as == StartAs::Quit) {
        file_.SetReadOnly();  // the window's end writes nothing either
        savedAtClose_ = true;
        return false;
    }
    if (opened.as == StartAs::ReadOnly)
        c_.window.SetText(Text(texts::kWindowTitle) + texts::kReadOnlyTitle);
    const DataFile::Snapshot& stored = *opened.stored;
    const Text countText = ReadRowCountText(stored);
    // The remembered skin, applied before any row is loaded.
    if (skins_)
        skins_->ApplyStoredSkin(stored);
    const StoredTotals totals = LoadTotals(stored);
    // The snapshot goes before the rows' kept lines are written.
    LoadRows(std::move(*opened.stored), countText, grid_, file_, &saver_.KeptWork());
    opened.stored.reset();
    ShowTotals(c_.boxes, totals);
    // What was loaded is what the file holds: nothing for the autosave yet.
    autosave_ = AutosavePolicy(grid_.ChangeCount());
    loaded_ = true;
    return true;
}

void LedgerApp::OnAutosaveTick(AutosavePolicy::Clock::time_point now) {
    if (!loaded_ || closing_ || file_.ReadOnly())
        return;
    const uint64_t changes = grid_.ChangeCount();
    if (!autosave_.Due(changes, now))
        return;
    const bool started = StartWorker("autosave", [this, changes, now] {
        bool saved = false;
        // The same atomic save as 保存数据; a throw is a failed save.
        RunGuarded(s_.log, "autosave", [&] { saved = saver_.SaveGrid(); });
        s_.ui.Post([this, changes, saved, now, path = PathToGbk(file_.Path())] {
            if (autosave_.Finished(changes, saved, now))
                s_.messages.Error(
                    Text(texts::kAutosaveFailedText) + path + texts::kAutosaveRetryText,
                    texts::kErrorCaption);
        });
    });
    if (!started)
        autosave_.Finished(changes, false, now);
}

void LedgerApp::OnGridDoubleClick(int32_t x, int32_t y, int32_t keyState) {
    hetian::OnGridDoubleClick(ModeControls{c_.editMode, c_.browseMode, editor_,
                                           GridRef(grid_, c_.gridView), s_.shell, s_.messages},
                              x, y, keyState);
}

void LedgerApp::OnEditorKeyPressed(int32_t keyCode, int32_t keyState) {
    editor_.OnEditorKeyPressed(keyCode, keyState);
}

void LedgerApp::OnEditorFocusLost() {
    editor_.OnEditorFocusLost();
}

void LedgerApp::ToggleInstructions() {
    hetian::ToggleInstructions(c_.instructions, c_.panel);
}

void LedgerApp::NextSkin() {
    if (skins_)
        skins_->NextSkin();
}

void LedgerApp::OpenPromoLink(int which) {
    hetian::OpenPromoLink(which, s_.shell);
}

void LedgerApp::OnWindowResized() {
    // The cells move under an open editor: it writes its text first.
    if (editor_.IsOpen())
        editor_.Commit();
    ResizeGrid(c_.window, c_.gridView);
}

bool LedgerApp::StartWorker(const char* name, std::function<void()> work) {
    if (closing_)
        return false;
    // Counted from the click, so a close that comes before the thread has
    // started still waits for it. The mark is released when the work has
    // returned and the thread touches nothing of the program any more.
    auto running = std::make_shared<Running>(*this);
    return s_.workers.Start([this, name, running, work = std::move(work)]() mutable {
        RunGuarded(s_.log, name, work);
        running.reset();
    });
}

void LedgerApp::AddRow() {
    StartWorker("add row", [this] {
        const int row = AppendRow(grid_);
        const unsigned version = rows_.Version();
        // The new row becomes an undo step and is shown, on the UI thread.
        s_.ui.Post([this, row, version] { rows_.OnRowAppended(row, version); });
    });
}

void LedgerApp::SaveData() {
    if (file_.ReadOnly()) {
        s_.messages.Inform(Text(texts::kReadOnlySaveText) + PathToGbk(file_.Path()),
                           texts::kSaveDoneCaption);
        return;
    }
    StartWorker("save", [this] {
        bool saved = false;
        // A save that throws (out of memory, say) has replaced nothing: the
        // data file is the old one, and the user is told the save failed.
        RunGuarded(s_.log, "save", [&] { saved = saver_.SaveGrid(); });
        const bool tellBackup = BackupFailureToTell(saved);
        // Everything the confirmation needs is taken now, while this worker
        // still counts as running: the program may be gone once it ends.
        s_.ui.Post([this, saved, tellBackup, path = PathToGbk(file_.Path()),
                    folder = PathToGbk(keeper_.Folder())] {
            if (tellBackup)
                s_.messages.Error(Text(texts::kBackupFailedText) + folder, texts::kErrorCaption);
            ConfirmSave(saved, s_.messages, path);
        });
    });
}

bool LedgerApp::BackupFailureToTell(bool saved) {
    // A backup that failed is told once a run, and only after a save that
    // went through: when the save failed too, its own error says what matters
    // (and "the data is saved as usual" would be untrue).
    if (!backupFailed_.exchange(false) || !saved)
        return false;
    return !backupFailureTold_.exchange(true);
}

void LedgerApp::Recalculate() {
    StartWorker("recalculate", [this] {
        const Recalculated result = RecalculateAll(grid_);
        recalculated_ = true;
        const StoredTotals totals{result.totals.income.ToText(), result.totals.expense.ToText(),
                                  result.totals.netProfit.ToText()};
        s_.ui.Post([this, totals] { ShowTotals(c_.boxes, totals); });
        StoreTotals(file_, totals);
    });
}

void LedgerApp::BeginClosing() {
    closing_ = true;
}

void LedgerApp::CancelClosing() {
    closing_ = false;
    savedAtClose_ = false;
}

bool LedgerApp::WorkersRunning() const {
    std::lock_guard<std::mutex> lock(runningMutex_);
    return running_ > 0;
}

void LedgerApp::WaitForWorkers() const {
    std::unique_lock<std::mutex> lock(runningMutex_);
    runningDone_.wait(lock, [this] { return running_ == 0; });
}

bool LedgerApp::SaveBeforeClose() {
    // A cell still being edited keeps what was typed.
    if (c_.editor.IsVisible())
        editor_.Commit();
    savedAtClose_ = true;
    // A read-only run writes nothing, by the user's choice: no failure.
    if (file_.ReadOnly())
        return true;
    bool saved = false;
    // A save that throws has replaced nothing; it is a failed save.
    RunGuarded(s_.log, "save at close", [&] { saved = saver_.SaveGrid(); });
    if (saved)
        return true;
    const Text question =
        Text(texts::kCloseSaveFailedText) + PathToGbk(file_.Path()) + texts::kCloseAnywayText;
    return s_.messages.AskYesNo(question, texts::kErrorCaption);
}

void LedgerApp::SaveOnClose() {
    if (savedAtClose_ || file_.ReadOnly())
        return;
    if (c_.editor.IsVisible())
        editor_.Commit();
    RunGuarded(s_.log, "save at the window's end", [&] { saver_.SaveGrid(); });
}

}  // namespace hetian
