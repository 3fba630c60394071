// MainWindow: the program's one top-level window with every control, the
// owner-data list view over the RecordGrid, and the event wiring into the
// LedgerApp. A thin adapter: all behaviour lives in the portable code.
//
// Every entry from Windows (the window procedure, the subclass procedures)
// runs its work guarded: an exception is recorded in the program's log and
// goes no further.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/win32/Handles.h"
#include "ledger/LedgerApp.h"
#include "win32/ControlIds.h"
#include "win32/DataDialogs.h"
#include "win32/FileLog.h"
#include "win32/GridInput.h"
#include "win32/LayoutKeeper.h"
#include "win32/MainLayout.h"
#include "win32/UiQueue.h"
#include "win32/Win32Clipboard.h"
#include "win32/Win32Collation.h"
#include "win32/Win32Controls.h"
#include "win32/Win32Services.h"
#include "win32/Win32Skins.h"
#include "win32/WindowFonts.h"

namespace hetian::win32 {

struct MainWindowOptions {
    // The folder of 数据.ini (and of the skin engine file): the program's own.
    std::filesystem::path programFolder;
    // Replacements for tests; null means the real one.
    ShellPort* shell = nullptr;
    MessagePort* messages = nullptr;
    FileSystem* files = nullptr;
    SkinPorts* skins = nullptr;  // engine, catalogue and engine file
    LogPort* log = nullptr;      // the real one: 禾田账本.log in the program folder
};

class MainWindow {
  public:
    static constexpr const wchar_t* kClassName = L"HetianLedgerMainWindow";

    // Creates the window and its controls and runs the start-up load. The
    // window is not shown yet. Null when the window could not be created;
    // *quitChosen then tells whether that is because the user chose 退出
    // when the start asked (the file unreadable, or open in another copy).
    static std::unique_ptr<MainWindow> Create(HINSTANCE instance, MainWindowOptions options,
                                              bool* quitChosen = nullptr);
    // Destroys the window if it still exists (saving as a close does).
    ~MainWindow();

    HWND Handle() const { return hwnd_; }
    HWND Control(control::Id id) const;
    LedgerApp& App() { return *app_; }
    LogPort& Log() { return *log_; }
    // False once the window has been destroyed.
    bool Alive() const { return hwnd_ != nullptr; }
    // The message loop's turn before a message is dispatched (the find box's
    // dialog keys). True when the message was used.
    bool PreTranslate(MSG& msg);
    // How the program's start shows the window: maximised when it was
    // maximised at the last close.
    int ShowCommand(int requested) const;
    DataDialogs* Dialogs() { return dataDialogs_.get(); }
    LayoutKeeper* Layout() { return layout_.get(); }

  private:
    explicit MainWindow(MainWindowOptions options);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // The subclass procedures of the link labels, the grid and the cell
    // editor: each hands its control's messages to a handler of this window,
    // guarded (an exception is logged and goes no further).
    using ControlHandler = LRESULT (MainWindow::*)(HWND, UINT, WPARAM, LPARAM);
    static LRESULT Guarded(DWORD_PTR self, const char* what, ControlHandler handler, HWND hwnd,
                           UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK LinkLabelProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK GridProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnLinkLabel(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnGridMessage(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnEditorMessage(HWND, UINT, WPARAM, LPARAM);

    bool OnCreate();
    void CreateControls();
    void CreateGridColumns();
    // The control's rectangle at the window's DPI.
    Rect LaidOut(const ControlLayout& layout, int linkHeight) const;
    static int SummaryClientHeight(int dpi);
    // The window moved to a monitor of another DPI: fonts, every control's
    // rectangle and the column widths follow, then one repaint.
    void OnDpiChanged(int dpi, const RECT& suggested);
    void CreatePorts();
    void OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR& header);
    void OnGridText(NMLVDISPINFOW& info);
    LRESULT OnControlColor(UINT message, HDC dc, HWND control);
    void OnGridChanged();
    void OnColumnClick(int column);
    // The header's arrow on the column the rows are sorted by, none elsewhere.
    void UpdateSortArrows();
    void OnClose();
    void OnEndSession(bool ending);
    void OnDestroy();
    // A guarded entry (the window procedure, a subclass, the UI queue) has
    // just caught an exception: the ledger is saved at once
    // (LedgerApp::SaveAfterGuardedFailure).
    void AfterGuardedFailure();

    MainWindowOptions options_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<FileLog> realLog_;
    LogPort* log_;
    UiQueue ui_{log_};
    std::vector<HWND> controls_;  // by id - control::kFirst
    int dpi_ = 96;
    std::unique_ptr<WindowFonts> fonts_;
    Brush whiteBrush_;

    ShellOpen realShell_;
    MessageBoxes realMessages_;
    ThreadStarter threads_{log_};
    std::unique_ptr<Win32SkinPorts> realSkins_;
    std::vector<std::unique_ptr<WindowControl>> ports_;
    std::unique_ptr<ListGridView> gridView_;
    // The ports of the commands; made before the app (which uses them) and
    // gone after it.
    Win32Collation collation_;
    std::unique_ptr<LayoutKeeper> layout_;
    std::unique_ptr<DataDialogs> dataDialogs_;
    std::unique_ptr<Win32Clipboard> clipboard_;
    std::unique_ptr<LedgerApp> app_;
    bool quitChosen_ = false;  // the start-up load ended at the user's 退出
    // The grid's keys and menu (after app_: they refer to it).
    std::unique_ptr<GridInput> gridInput_;

    // While the grid paints, the row it draws is fetched from the model once
    // (the list view asks for each visible cell of a row in turn): one lock
    // per row instead of one per cell, so a worker changing the model is not
    // held up by the paint.
    bool gridPainting_ = false;
    int paintRow_ = -1;
    RecordGrid::Row paintCells_;

    // The grid model's listener posts at most one kGridChangedMessage at a
    // time; it reads the window handle under this lock, which the window's
    // end takes too, so a worker never posts to a handle that is going.
    std::mutex postMutex_;
    HWND postTarget_ = nullptr;
    std::atomic<bool> gridChangePending_{false};
    bool closing_ = false;
};

}  // namespace hetian::win32
