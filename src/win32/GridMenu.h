// The grid's commands: its context menu and its keys, both made from one
// table (kGridCommands), so an item and its key never disagree. A row of the
// table with a text is a menu item (the key shown after a tab in the text);
// a row without a text is one more key of that command (put it after the
// command's item); a row with
// command 0 is a separator. To add a command, add a row (and its id below
// kLastGridCommand).
//
// The keys form a real accelerator table, translated only while the grid has
// the keyboard focus: in the cell editor Delete, Ctrl+C and the others keep
// their meaning for the text.
#pragma once

#include <windows.h>

#include "core/win32/Handles.h"
#include "ledger/LedgerApp.h"

namespace hetian::win32 {

namespace grid_command {
// clang-format off
enum Id : WORD {
    kEditCell = 40100,
    kInsertAbove,
    kInsertBelow,
    kDeleteRows,
    kCopy,
    kPaste,
    kUndo,
    kRedo,
    kSelectAll,
    kExportCsv,
    kImportCsv,
    kRestoreBackup,
    kFind,
    kFindNext,
    kFindPrevious,
    kResetLayout,
    kLastGridCommand = 40199,  // ids of the grid's commands stay below this
};
// clang-format on
}  // namespace grid_command

struct GridCommand {
    WORD command;      // 0: a separator
    const char* text;  // GBK; null: one more key of a command that has its item
    BYTE modifiers;    // FCONTROL, FSHIFT, FALT (FVIRTKEY is implied)
    WORD key;          // virtual-key code; 0: no key
    void (*run)(LedgerApp& app);
    bool (*enabled)(const LedgerView& view);  // null: always enabled
};

extern const GridCommand kGridCommands[];
extern const size_t kGridCommandCount;

// The context menu, its items greyed as `enabled` says; empty when it could
// not be made.
Menu BuildGridMenu(LedgerApp& app);
// Every key of the table as an accelerator table.
AcceleratorTable BuildGridAccelerators();
// Runs the command with that id if the table has it and it is enabled;
// false for any other id.
bool RunGridCommand(LedgerApp& app, WORD command);

}  // namespace hetian::win32
