// The remembered layout on the real window: the grid's column widths and
// order and the main window's normal place and maximised state, read from
// the data file's [界面] section at start and stored there at close; a
// stored place off every monitor is moved onto the nearest one; the reset
// puts back the program's own layout.
#pragma once

#include <windows.h>

#include "ledger/LedgerApp.h"
#include "store/layout/LayoutStore.h"

namespace hetian::win32 {

class LayoutKeeper {
  public:
    LayoutKeeper(HWND window, HWND grid) : window_(window), grid_(grid) {}

    // Applies what the file holds (LedgerApp::ReadLayout; each part only
    // when it is whole). The window stays hidden; StartMaximised says how to
    // show it.
    void ApplyStored(const StoredLayout& layout);
    bool StartMaximised() const { return startMaximised_; }
    // Writes the layout as it is now. A file that had no layout and a layout
    // that is still the program's own are left alone (a first start and
    // close writes the rows only). False when the file could not be written.
    bool Store(LedgerApp& app) const;
    void Reset();

    // The layout as it is now (for tests).
    ColumnLayout Columns() const;
    WindowBox Window() const;

  private:
    void ApplyColumns(const ColumnLayout& columns);
    void ApplyWindow(const WindowBox& box);

    HWND window_;
    HWND grid_;
    bool startMaximised_ = false;
    bool hadStored_ = false;  // the file held a layout at start
};

}  // namespace hetian::win32
