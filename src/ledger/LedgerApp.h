// LedgerApp: the program behind the window, as one facade. It owns the grid
// model, the data file, the cell editor, the current cell, the undo history
// and the command groups named after the menus (FileCommands, EditCommands,
// ViewCommands), runs the start-up load, starts the command workers and does
// the save at close. The Win32 shell creates it once the controls exist,
// calls a verb for each thing the user does and reads what it shows through
// View() alone: no part is handed out. Tests drive it through in-memory
// ports.
//
// Threads: every member is called on the UI thread. A command's worker works
// on the model and the data file only; what the user is to see of its result
// (the totals, how a save went) it posts to the UI queue, so no worker ever
// touches a control or waits for the UI thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/Log.h"
#include "core/RecordGrid.h"
#include "editor/CellEditor.h"
#include "editor/GridCursor.h"
#include "editor/History.h"
#include "ledger/Autosave.h"
#include "ledger/EditCommands.h"
#include "ledger/FileCommands.h"
#include "ledger/LedgerView.h"
#include "ledger/SummaryBoxes.h"
#include "ledger/ViewCommands.h"
#include "ports/ClipboardPort.h"
#include "ports/CollationPort.h"
#include "ports/ControlPorts.h"
#include "ports/ServicePorts.h"
#include "skin/SkinPorts.h"
#include "skin/Skins.h"
#include "store/backups/Backups.h"
#include "store/files/Clock.h"
#include "store/datafile/DataFile.h"
#include "store/files/FileSystem.h"
#include "store/files/FolderPort.h"
#include "store/layout/LayoutStore.h"
#include "store/loadsave/GridStore.h"

namespace hetian {

// The controls the handlers read and write, by their names in the window.
struct MainControls {
    ControlPort& window;        // MainWindow
    GridViewPort& gridView;     // 超级列表框1 (its cells are the RecordGrid)
    ControlPort& editor;        // 编辑框1, the in-place cell editor
    SummaryBoxes boxes;         // 编辑框3 .. 编辑框6
    ControlPort& editMode;      // 单选框1 "编辑模式"
    ControlPort& browseMode;    // 单选框2 "浏览模式"
    ControlPort& instructions;  // 按钮4 "使用说明" / "点击关闭"
    ControlPort& panel;         // 标签2, the usage instructions
};

struct Services {
    MessagePort& messages;
    ShellPort& shell;
    WorkerPort& workers;
    UiQueuePort& ui;  // where workers hand their results to the UI thread
    FileSystem& files;
    std::filesystem::path programFolder;  // the folder of the executable
    SkinPorts* skins = nullptr;           // null: the skin operations do nothing
    LogPort* log = nullptr;               // null: nothing is recorded
    // The backups' folder and clock, and the order of texts for a sort;
    // null: the platform's folders, the system clock, GBK byte order.
    FolderPort* folders = nullptr;
    ClockPort* clock = nullptr;
    CollationPort* collation = nullptr;
    DataDialogPort* dialogs = nullptr;   // null: the menu items that ask one do nothing
    ClipboardPort* clipboard = nullptr;  // null: 复制 and 粘贴 do nothing
    // Called on whichever thread changed the rows, after every change (the
    // shell asks for a repaint); empty: nobody is told.
    std::function<void()> rowsChanged{};
};

// The backups' folder: "备份" beside the data file.
std::filesystem::path BackupFolderPath(const std::filesystem::path& programFolder);

// The data file's path: the program's folder, "/", "数据.ini".
std::filesystem::path DataFilePath(const std::filesystem::path& programFolder);

class LedgerApp : private LedgerView {
  public:
    LedgerApp(MainControls controls, Services services);

    // What the window shows of the ledger (LedgerView.h): the one way the
    // shell reads it. Every change goes through the verbs below.
    const LedgerView& View() const { return *this; }

    // The window's "created" event: the rows and the totals from 数据.ini,
    // once the file is this run's to write or the user chose a read-only run
    // (StartupLoad.h). False: the user chose 退出; the shell ends the
    // program, and nothing is written.
    bool LoadOnCreate();

    // The window's remembered layout, [界面], as the data file holds it now.
    StoredLayout ReadLayout() const;
    // Writes [界面] (one replacement of the file). False when it could not be
    // written; a read-only run writes nothing.
    bool StoreLayout(const ColumnLayout& columns, const WindowBox& window);

    // 超级列表框1 double-clicked (x, y in the grid's client coordinates).
    void OnGridDoubleClick(int32_t x, int32_t y, int32_t keyState);
    // A click at x (the grid's client coordinates) on a row (-1: below the
    // rows), once the list view has selected the row: that cell is current.
    void ClickCell(int32_t row, int32_t x);
    // The navigation keys; with extend (Shift) the row selection grows.
    void MoveCurrentCell(CellMove move, bool extend);
    // The cell becomes current: its row alone selected, scrolled into view.
    void GoToCell(CellPosition cell);
    // F2 or Enter on the grid: the editor opens on the current cell.
    void EditCurrentCell();
    // A character (or an input method's text) typed on the grid: the editor
    // opens empty on the current cell; the shell hands the text on to it.
    void StartTyping();
    // The cells are about to move under an open editor (a scroll, a column
    // resized or dragged, a menu): the editor writes its text first.
    void CommitEdit();
    // 编辑框1 events: a key pressed in it; Enter or Tab (Shift+Tab) there,
    // which commit and give the keyboard back to the grid (Tab moves on); the
    // focus lost.
    void OnEditorKeyPressed(int32_t keyCode, int32_t keyState);
    void OnEditorEnterOrTab(int32_t keyCode, bool shift);
    void OnEditorFocusLost();

    // The buttons: 添加一行数据, 保存数据, 重新计算. Each starts one worker and
    // returns at once; ignored once the window is closing.
    void AddRow();
    void SaveData();
    void Recalculate();

    // 文件: 导入, 导出, 恢复备份 (each asks its dialog; a cancel changes
    // nothing). 保存 is SaveData.
    void Import();
    void Export();
    void RestoreBackup();

    // 编辑: 撤销, 重做, 复制, 粘贴, 插入行 (above or below the selection),
    // 删除行 (the selected rows, or the current cell's), 全选, 查找 (the find
    // box; the text it holds; the next or previous cell holding it, which
    // becomes current). A click on a column's header sorts the rows by it
    // (again: the other way). Each change of the rows is one undo step.
    void Undo();
    void Redo();
    void Copy();
    void Paste();
    void InsertRowAbove();
    void InsertRowBelow();
    void DeleteSelectedRows();
    void SelectAll();
    void OpenFind();
    void SetFindText(const Text& text);
    bool FindNext(bool forward);
    void SortByColumn(int column);

    // 查看: 外观 (按钮6, the next skin), 恢复默认布局, 使用说明 (按钮4, the
    // usage panel shown or put away).
    void NextSkin();
    void ResetLayout();
    void ToggleInstructions();

    // A press on a link label (1 or 2) opens its address; the grid follows
    // the window's size.
    void OpenPromoLink(int which);
    void OnWindowResized();

    // The shell's autosave timer, every AutosavePolicy::kTick: starts a
    // silent save on a worker when one is due (Autosave.h). Text being typed
    // in the open editor counts as a change and is saved with the grid, the
    // editor left open (CellEditor::PutOpenTextInCell). Nothing in a
    // read-only run or once the window is closing.
    void OnAutosaveTick(AutosavePolicy::Clock::time_point now);

    // Closing, in three steps the shell runs in order: BeginClosing (commands
    // are ignored from then on), WaitForWorkers, then SaveBeforeClose. False
    // from SaveBeforeClose means the save failed and the user chose to keep
    // the window: the shell then calls CancelClosing and keeps it.
    void BeginClosing();
    void CancelClosing();
    bool WorkersRunning() const;
    // Returns once no worker is running. Workers never wait for the UI
    // thread, so this needs no message pumping.
    void WaitForWorkers() const;
    bool SaveBeforeClose();

    // The window is being destroyed: saves the grid unless SaveBeforeClose
    // has just done so (a window destroyed without a close request, such as
    // at the end of the session, still keeps its rows).
    // Both saves at close hold the text being typed in the open editor.
    void SaveOnClose();

    // An entry of the window has just caught an exception (it is in the
    // log). The program goes on, but what failed once may fail for good:
    // the ledger is saved at once, on this thread, with the text being typed
    // and the editor left open. Nothing before the load, in a read-only run
    // or once the window is closing.
    void SaveAfterGuardedFailure();

  private:
    // LedgerView.
    int RowCount() const override { return grid_.RowCount(); }
    RecordGrid::Row Row(int row) const override { return grid_.GetRow(row); }
    Text Cell(int row, int column) const override { return grid_.GetCell(row, column); }
    CellPosition CurrentCell() const override { return cursor_.Current(); }
    bool Editing() const override { return editor_.IsOpen(); }
    SortOrder Sort() const override { return editCommands_.Sort(); }
    std::optional<int32_t> CountsAs(int row, int column) const override;
    bool CanUndo() const override { return history_.CanUndo(); }
    bool CanRedo() const override { return history_.CanRedo(); }
    bool ReadOnly() const override { return file_.ReadOnly(); }
    bool LedgerLoaded() const override { return loaded_; }
    int FindRowByFirstCell(TextView text, int start, bool partial, bool wrap) const override;

    // Runs work on a new worker, counted as running until it returns; an
    // exception it throws is recorded and ends only that work.
    // False when it did not start (closing, or no thread).
    bool StartWorker(const char* name, std::function<void()> work);
    class Running;
    // True when a backup failed before the save that has just ended, the save
    // went through, and no such failure has been told yet this run.
    bool BackupFailureToTell(bool saved);

    MainControls c_;
    Services s_;
    CellEditor editor_;
    RecordGrid grid_;
    // Every replacement of the data file (a save, the totals, the skin key)
    // first keeps the file being replaced in the backup folder.
    GbkByteCollation byteCollation_;
    BackupKeeper keeper_;
    BackingUpFileSystem backingUp_;
    GridHistory history_;
    GridCursor cursor_;
    EditCommands editCommands_;
    std::atomic<bool> recalculated_{false};
    DataFile file_;
    GridSaver saver_;
    std::unique_ptr<Skins> skins_;          // null without skin ports
    std::unique_ptr<FileLock> writerLock_;  // held for the life of the run
    AutosavePolicy autosave_;               // used on the UI thread only
    bool loaded_ = false;                   // LoadOnCreate has loaded the rows
    FileCommands fileCommands_;
    ViewCommands viewCommands_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> savedAtClose_{false};
    std::atomic<bool> backupFailed_{false};
    std::atomic<bool> backupFailureTold_{false};
    mutable std::mutex runningMutex_;
    mutable std::condition_variable runningDone_;
    int running_ = 0;
};

}  // namespace hetian
