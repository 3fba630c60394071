// GridInput: what the grid and its cell editor do with the keyboard, the
// mouse wheel, the scroll bars, the header and the context menu, beyond the
// list view's own handling:
//  - the navigation keys move the current cell (GridCursor), F2 and Enter
//    edit it, a typed character (or an input method's composition) opens the
//    editor on it and goes into the editor;
//  - the grid's commands (GridMenu) come from the context menu (right
//    button, the menu key, Shift+F10) and from their keys;
//  - anything that moves the cells under an open editor (a scroll by bar,
//    wheel or key, a column being resized or dragged) commits the editor
//    first, so it never floats over a cell it is not editing;
//  - in the editor, Tab and Shift+Tab commit and move on, Enter commits,
//    and the grid gets the keyboard back.
// The main window hands the grid's and the editor's messages here first.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/win32/Handles.h"
#include "ledger/LedgerApp.h"
#include "ports/ClipboardPort.h"
#include "ports/ServicePorts.h"

namespace hetian::win32 {

class GridInput {
  public:
    // The editor's paste takes the clipboard's text through `clipboard` (the
    // grid's own paste does too) and tells through `messages` why it refuses one.
    GridInput(HWND mainWindow, HWND grid, HWND editor, LedgerApp& app, ClipboardPort& clipboard,
              MessagePort& messages);
    ~GridInput();
    GridInput(const GridInput&) = delete;
    GridInput& operator=(const GridInput&) = delete;

    // A message of the grid's window procedure; true when it was handled
    // here, with *result its result (the list view then does not see it).
    bool OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The same for the cell editor.
    bool OnEditorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The grid's notifications to the main window that are answered here
    // (the owner-data find); true when answered, with *result the answer.
    bool OnNotify(const NMHDR& header, LRESULT* result);
    // The main window's WM_COMMAND: true for a grid command.
    bool OnCommand(int id);

  private:
    bool OnKeyDown(WPARAM key, LPARAM lParam);
    void OnChar(WPARAM wParam, LPARAM lParam);
    void ShowContextMenu(LPARAM at);
    void OnClickAt(POINT point);
    void PasteIntoEditor();
    // The tooltip "按 12 计算" over a cell that counts differently: its tool
    // is the rectangle of the marked cell under the pointer (empty when
    // there is none).
    void CreateTip();
    void UpdateTip(POINT point);

    HWND mainWindow_;
    HWND grid_;
    HWND editor_;
    LedgerApp& app_;
    ClipboardPort& clipboard_;
    MessagePort& messages_;
    AcceleratorTable accelerators_;
    HWND tip_ = nullptr;
    CellPosition tipCell_{-1, 0};
    std::wstring tipText_;

  public:
    HWND Tip() const { return tip_; }
};

}  // namespace hetian::win32
