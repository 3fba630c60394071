// LedgerApp: the program's life behind the window. It owns the grid model and
// the data file, runs the start-up load, starts the command workers and does
// the save at close. The Win32 shell creates it once the controls exist and
// forwards their events to it; tests drive it through in-memory ports.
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

#include "core/Log.h"
#include "core/RecordGrid.h"
#include "editor/CellEditor.h"
#include "editor/GridCursor.h"
#include "editor/History.h"
#include "ledger/Autosave.h"
#include "ledger/DataActions.h"
#include "ledger/DataCommands.h"
#include "ledger/RowCommands.h"
#include "ledger/SummaryBoxes.h"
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
    DataDialogPort* dialogs = nullptr;  // null: the data items that need one do nothing
};

// The backups' folder: "备份" beside the data file.
std::filesystem::path BackupFolderPath(const std::filesystem::path& programFolder);

// The data file's path: the program's folder, "/", "数据.ini".
std::filesystem::path DataFilePath(const std::filesystem::path& programFolder);

class LedgerApp {
  public:
    LedgerApp(MainControls controls, Services services);

    RecordGrid& Grid() { return grid_; }
    DataFile& File() { return file_; }
    CellEditor& Editor() { return editor_; }
    // Export, import, backups, sort and find (DataCommands.h).
    DataCommands& Data() { return data_; }
    // The menu's data items and their keys (DataActions.h).
    DataActions& DataMenu() { return dataActions_; }
    BackupKeeper& Backups() { return keeper_; }
    // Working the grid: the current cell and its keys, the row commands and
    // the clipboard, the undo history.
    GridCursor& Cursor() { return cursor_; }
    RowCommands& Rows() { return rows_; }
    GridHistory& History() { return history_; }
    // True once a recalculation has run: numbers that count differently
    // from how they read are marked from then on.
    bool HasRecalculated() const { return recalculated_; }

    // The window's "created" event: the rows and the totals from 数据.ini,
    // once the file is this run's to write or the user chose a read-only run
    // (StartupLoad.h). False: the user chose 退出; the shell ends the
    // program, and nothing is written.
    bool LoadOnCreate();
    // True when this run never writes the data file.
    bool ReadOnly() const { return file_.ReadOnly(); }
    // True once the grid holds this run's ledger: LoadOnCreate has loaded
    // the file (or found none, a new ledger). The one rule of every write:
    // until then nothing writes the data file (it holds its writes, see
    // DataFile::HoldWrites) and nothing changes the rows: not a close, the
    // end of the session, an autosave, a command, an import or a restore.
    // While the start-up question is up, the rows are not in the grid yet.
    bool LedgerLoaded() const { return loaded_; }

    // 超级列表框1 double-clicked (x, y in the grid's client coordinates).
    void OnGridDoubleClick(int32_t x, int32_t y, int32_t keyState);
    // 编辑框1 events.
    void OnEditorKeyPressed(int32_t keyCode, int32_t keyState);
    void OnEditorFocusLost();

    // Appearance: 按钮4 toggles the usage panel, 按钮6 steps to the next skin,
    // a press on a link label (1 or 2) opens its address, and the grid
    // follows the window's size.
    void ToggleInstructions();
    void NextSkin();
    void OpenPromoLink(int which);
    void OnWindowResized();

    // The shell's autosave timer, every AutosavePolicy::kTick: starts a
    // silent save on a worker when one is due (Autosave.h). Text being typed
    // in the open editor counts as a change and is saved with the grid, the
    // editor left open (CellEditor::PutOpenTextInCell). Nothing in a
    // read-only run or once the window is closing.
    void OnAutosaveTick(AutosavePolicy::Clock::time_point now);

    // Click handlers: each starts one worker and returns at once. Ignored
    // once the window is closing.
    void AddRow();
    void SaveData();
    void Recalculate();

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
    RowCommands rows_;
    std::atomic<bool> recalculated_{false};
    DataFile file_;
    GridSaver saver_;
    std::unique_ptr<Skins> skins_;          // null without skin ports
    std::unique_ptr<FileLock> writerLock_;  // held for the life of the run
    AutosavePolicy autosave_;               // used on the UI thread only
    bool loaded_ = false;                   // LoadOnCreate has loaded the rows
    DataCommands data_;
    DataActions dataActions_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> savedAtClose_{false};
    std::atomic<bool> backupFailed_{false};
    std::atomic<bool> backupFailureTold_{false};
    mutable std::mutex runningMutex_;
    mutable std::condition_variable runningDone_;
    int running_ = 0;
};

}  // namespace hetian
