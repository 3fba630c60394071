// LedgerApp: the facade's verbs, the start-up load, the workers of the
// buttons and the autosave, and the saves at close.
#include "ledger/LedgerApp.h"

#include <utility>

#include "core/Conversions.h"
#include "core/GbkText.h"
#include "core/Texts.h"
#include "calc/CountsAs.h"
#include "calc/Recalculation.h"
#include "editor/GridFindItem.h"
#include "editor/Modes.h"
#include "ledger/PromoLinks.h"
#include "ledger/ResizeGrid.h"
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
      editCommands_(EditCommandParts{grid_, c_.gridView, editor_, cursor_, history_, s_.messages,
                                     s_.collation ? *s_.collation : byteCollation_,
                                     [this] { WaitForWorkers(); }}),
      file_(backingUp_, DataFilePath(s_.programFolder)),
      saver_(file_, grid_),
      skins_(s_.skins ? std::make_unique<Skins>(*s_.skins, s_.programFolder, file_) : nullptr),
      fileCommands_(
          grid_,
          FileCommandServices{s_.messages, s_.files, keeper_, s_.clock ? *s_.clock : SystemClock(),
                              [this] { return loaded_; }},
          [this](const std::function<void(GridStep&)>& make) {
              return editCommands_.ApplyStep(make);
          }),
      viewCommands_(skins_.get(), s_.dialogs, c_.instructions, c_.panel) {
    fileCommands_.SetDialogs(s_.dialogs);
    editCommands_.SetDialogs(s_.dialogs);
    editCommands_.SetClipboard(s_.clipboard);
    if (s_.rowsChanged)
        grid_.SetListener([notice = s_.rowsChanged](RecordGrid::Change) { notice(); });
    // Nothing is written before LoadOnCreate has read the file (LedgerLoaded).
    file_.HoldWrites(true);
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
    // The file has been read (or is missing): from here on it is this run's
    // to write (unless read-only), beginning with the load's kept lines.
    file_.HoldWrites(false);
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

StoredLayout LedgerApp::ReadLayout() const {
    return ReadStoredLayout(file_.TakeSnapshot());
}

bool LedgerApp::StoreLayout(const ColumnLayout& columns, const WindowBox& window) {
    return hetian::StoreLayout(file_, columns, window);
}

std::optional<int32_t> LedgerApp::CountsAs(int row, int column) const {
    // Marked only once a recalculation has read the cells the way it counts.
    if (!recalculated_ || !IsCountedColumn(column))
        return std::nullopt;
    return CountsDifferently(grid_.GetCell(row, column));
}

int LedgerApp::FindRowByFirstCell(TextView text, int start, bool partial, bool wrap) const {
    return hetian::FindRowByFirstCell(grid_, text, start, partial, wrap);
}

void LedgerApp::OnAutosaveTick(AutosavePolicy::Clock::time_point now) {
    if (!loaded_ || closing_ || file_.ReadOnly())
        return;
    // What is being typed is in the grid before the count is read: typing
    // is a change, and the save holds it.
    editor_.PutOpenTextInCell();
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

void LedgerApp::ClickCell(int32_t row, int32_t x) {
    cursor_.OnClick(row, x);
}

void LedgerApp::MoveCurrentCell(CellMove move, bool extend) {
    cursor_.Move(move, extend);
}

void LedgerApp::GoToCell(CellPosition cell) {
    cursor_.SetCurrent(cell);
}

void LedgerApp::EditCurrentCell() {
    cursor_.EditCurrent();
}

void LedgerApp::StartTyping() {
    if (!editor_.IsOpen())
        cursor_.TypeOnGrid(Text());
}

void LedgerApp::CommitEdit() {
    if (editor_.IsOpen())
        editor_.Commit();
}

void LedgerApp::OnEditorKeyPressed(int32_t keyCode, int32_t keyState) {
    editor_.OnEditorKeyPressed(keyCode, keyState);
}

void LedgerApp::OnEditorEnterOrTab(int32_t keyCode, bool shift) {
    cursor_.OnEditorKey(keyCode, shift);
}

void LedgerApp::OnEditorFocusLost() {
    editor_.OnEditorFocusLost();
}

void LedgerApp::Import() {
    // The rows appended after the sorted ones are in no sorted order.
    if (fileCommands_.Import())
        editCommands_.ForgetSort();
}

void LedgerApp::Export() {
    fileCommands_.Export();
}

void LedgerApp::RestoreBackup() {
    StoredTotals totals;
    if (!fileCommands_.Restore(&totals))
        return;
    // The backup's rows come in the order it keeps, and the summary boxes
    // show the totals stored with them, as a start on that file would.
    editCommands_.ForgetSort();
    ShowTotals(c_.boxes, totals);
}

void LedgerApp::Undo() {
    editCommands_.Undo();
}

void LedgerApp::Redo() {
    editCommands_.Redo();
}

void LedgerApp::Copy() {
    editCommands_.Copy();
}

void LedgerApp::Paste() {
    editCommands_.Paste();
}

void LedgerApp::InsertRowAbove() {
    editCommands_.InsertAbove();
}

void LedgerApp::InsertRowBelow() {
    editCommands_.InsertBelow();
}

void LedgerApp::DeleteSelectedRows() {
    editCommands_.DeleteSelected();
}

void LedgerApp::SelectAll() {
    editCommands_.SelectAll();
}

void LedgerApp::OpenFind() {
    editCommands_.OpenFind();
}

void LedgerApp::SetFindText(const Text& text) {
    editCommands_.SetFindText(text);
}

bool LedgerApp::FindNext(bool forward) {
    return editCommands_.FindNext(forward);
}

void LedgerApp::SortByColumn(int column) {
    editCommands_.SortByColumn(column);
}

void LedgerApp::ResetLayout() {
    viewCommands_.ResetLayout();
}

void LedgerApp::ToggleInstructions() {
    viewCommands_.ToggleInstructions();
}

void LedgerApp::NextSkin() {
    viewCommands_.NextSkin();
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
    // No command acts on a ledger that is not loaded yet (LedgerLoaded).
    if (closing_ || !loaded_)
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
        const unsigned version = editCommands_.Version();
        // The new row becomes an undo step and is shown, on the UI thread.
        s_.ui.Post([this, row, version] { editCommands_.OnRowAppended(row, version); });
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
    // Before the load there is nothing of this run to keep, and the grid's
    // rows are not the file's: nothing is written (LedgerLoaded).
    if (!loaded_)
        return true;
    // A cell still being edited keeps what was typed; the editor stays open
    // for a user who keeps the window after a failed save. A text the file
    // cannot hold is refused by name, as a commit refuses it.
    if (!editor_.PutOpenTextInCell() && editor_.IsOpen())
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
    if (!loaded_ || savedAtClose_ || file_.ReadOnly())
        return;
    editor_.PutOpenTextInCell();
    RunGuarded(s_.log, "save at the window's end", [&] { saver_.SaveGrid(); });
}

void LedgerApp::SaveAfterGuardedFailure() {
    if (!loaded_ || closing_ || file_.ReadOnly())
        return;
    editor_.PutOpenTextInCell();
    RunGuarded(s_.log, "save after a failure", [&] { saver_.SaveGrid(); });
}

}  // namespace hetian
