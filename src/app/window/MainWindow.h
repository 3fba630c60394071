// MainWindow: the program's one top-level window with every control, the
// owner-data list view over the RecordGrid, and the event wiring into the
// LedgerApp. A thin adapter: all behaviour lives in the portable code.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/flow/LedgerApp.h"
#include "app/window/ControlIds.h"
#include "app/window/UiThread.h"
#include "app/window/Win32Controls.h"
#include "app/window/Win32Services.h"
#include "app/window/Win32Skins.h"

namespace hetian::win32 {

struct MainWindowOptions {
    // The folder of 数据.ini (and of the skin engine file): the program's own.
    std::filesystem::path programFolder;
    // Replacements for tests; null means the real one.
    ShellPort* shell = nullptr;
    MessagePort* messages = nullptr;
    FileSystem* files = nullptr;
    SkinPorts* skins = nullptr;  // engine, catalogue and engine file
};

class MainWindow {
  public:
    static constexpr const wchar_t* kClassName = L"HetianLedgerMainWindow";

    // Creates the window and its controls and runs the start-up load. The
    // window is not shown yet. Null when the window could not be created.
    static std::unique_ptr<MainWindow> Create(HINSTANCE instance, MainWindowOptions options);
    // Destroys the window if it still exists (saving as a close does).
    ~MainWindow();

    HWND Handle() const { return hwnd_; }
    HWND Control(control::Id id) const;
    LedgerApp& App() { return *app_; }
    // False once the window has been destroyed.
    bool Alive() const { return hwnd_ != nullptr; }

  private:
    explicit MainWindow(MainWindowOptions options);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    static LRESULT CALLBACK LinkLabelProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK GridProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void CreateControls();
    void CreatePorts();
    void OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR& header);
    LRESULT OnControlColor(UINT message, HDC dc, HWND control);
    void OnGridChanged();
    void OnClose();
    void WaitForWorkers();

    MainWindowOptions options_;
    HWND hwnd_ = nullptr;
    UiThread ui_;
    std::vector<HWND> controls_;  // by id - control::分组框1
    HFONT boldFont_ = nullptr;
    HFONT linkFont_ = nullptr;
    HBRUSH whiteBrush_ = nullptr;

    ShellOpen realShell_;
    MessageBoxes realMessages_{ui_};
    ThreadStarter threads_;
    std::unique_ptr<Win32SkinPorts> realSkins_;
    std::vector<std::unique_ptr<WindowControl>> ports_;
    std::unique_ptr<ListGridView> gridView_;
    std::unique_ptr<LedgerApp> app_;

    // While the grid paints, the row it draws is fetched from the model once
    // (the list view asks for each visible cell of a row in turn): one lock
    // per row instead of one per cell, so a worker changing the model is not
    // held up by the paint.
    bool gridPainting_ = false;
    int paintRow_ = -1;
    RecordGrid::Row paintCells_;

    std::atomic<bool> gridChangePending_{false};
    int shownRows_ = 0;
    bool closing_ = false;
};

}  // namespace hetian::win32
