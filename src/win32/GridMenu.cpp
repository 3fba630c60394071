// The grid's command table, and the menu and accelerators made from it.
#include "win32/GridMenu.h"

#include <string>
#include <vector>

#include "core/GbkText.h"
#include "core/Texts.h"

namespace hetian::win32 {

namespace {

// One of the `enabled` tests in the table. BuildGridMenu asks it to grey an item and
// RunGridCommand asks it again before running, so a key obeys the same condition as the menu item.
bool HasRows(const LedgerView& view) {
    return view.RowCount() > 0;
}
bool CanUndo(const LedgerView& view) {
    return view.CanUndo();
}
bool CanRedo(const LedgerView& view) {
    return view.CanRedo();
}
// Takes the view only to fit the table's `enabled` signature. It asks whether the format is
// available without opening the clipboard, so it holds up no other program.
bool ClipboardHasText(const LedgerView&) {
    return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
}

// Modifiers without FVIRTKEY, which BuildGridAccelerators adds to each key.
constexpr BYTE kCtrl = FCONTROL;
constexpr BYTE kCtrlShift = FCONTROL | FSHIFT;

}  // namespace

using namespace grid_command;

// clang-format off
const GridCommand kGridCommands[] = {
    {kEditCell,    texts::kMenuEditCell,    0,          VK_F2,     [](LedgerApp& a) { a.EditCurrentCell(); }, HasRows},
    {0,            nullptr,                 0,          0,         nullptr, nullptr},
    {kInsertAbove, texts::kMenuInsertAbove, kCtrl,      VK_INSERT, [](LedgerApp& a) { a.InsertRowAbove(); }, nullptr},
    {kInsertAbove, nullptr,                 kCtrlShift, VK_OEM_PLUS, nullptr, nullptr},
    {kInsertBelow, texts::kMenuInsertBelow, 0,          0,         [](LedgerApp& a) { a.InsertRowBelow(); }, nullptr},
    {kDeleteRows,  texts::kMenuDeleteRows,  0,          VK_DELETE, [](LedgerApp& a) { a.DeleteSelectedRows(); }, HasRows},
    {0,            nullptr,                 0,          0,         nullptr, nullptr},
    {kCopy,        texts::kMenuCopy,        kCtrl,      'C',       [](LedgerApp& a) { a.Copy(); }, HasRows},
    {kPaste,       texts::kMenuPaste,       kCtrl,      'V',       [](LedgerApp& a) { a.Paste(); }, ClipboardHasText},
    {kPaste,       nullptr,                 FSHIFT,     VK_INSERT, nullptr, nullptr},
    {0,            nullptr,                 0,          0,         nullptr, nullptr},
    {kUndo,        texts::kMenuUndo,        kCtrl,      'Z',       [](LedgerApp& a) { a.Undo(); }, CanUndo},
    {kRedo,        texts::kMenuRedo,        kCtrl,      'Y',       [](LedgerApp& a) { a.Redo(); }, CanRedo},
    {kRedo,        nullptr,                 kCtrlShift, 'Z',       nullptr, nullptr},
    {0,            nullptr,                 0,          0,         nullptr, nullptr},
    {kSelectAll,   texts::kMenuSelectAll,   kCtrl,      'A',       [](LedgerApp& a) { a.SelectAll(); }, nullptr},
    {0,            nullptr,                 0,          0,         nullptr, nullptr},
    {kExportCsv,   texts::kExportCommand,   kCtrl,      'E',       [](LedgerApp& a) { a.Export(); }, nullptr},
    {kImportCsv,   texts::kImportCommand,   0,          0,         [](LedgerApp& a) { a.Import(); }, nullptr},
    {kRestoreBackup, texts::kRestoreCommand, 0,         0,         [](LedgerApp& a) { a.RestoreBackup(); }, nullptr},
    {0,            nullptr,                 0,          0,         nullptr, nullptr},
    {kFind,        texts::kFindCommand,     kCtrl,      'F',       [](LedgerApp& a) { a.OpenFind(); }, nullptr},
    {kFindNext,    texts::kFindNextCommand, 0,          VK_F3,     [](LedgerApp& a) { a.FindNext(true); }, HasRows},
    {kFindPrevious, texts::kFindPreviousCommand, FSHIFT, VK_F3,    [](LedgerApp& a) { a.FindNext(false); }, HasRows},
    {0,            nullptr,                 0,          0,         nullptr, nullptr},
    {kResetLayout, texts::kResetLayoutCommand, 0,       0,         [](LedgerApp& a) { a.ResetLayout(); }, nullptr},
};
// clang-format on
const size_t kGridCommandCount = sizeof kGridCommands / sizeof kGridCommands[0];

// Greying is worked out from the view and the clipboard at the time of the call, so a menu kept
// for later would show old states. Items come in the table's order.
Menu BuildGridMenu(LedgerApp& app) {
    Menu menu(CreatePopupMenu());
    if (!menu)
        return menu;
    for (size_t i = 0; i < kGridCommandCount; ++i) {
        const GridCommand& item = kGridCommands[i];
        // Tested before the text: a separator's text is null too, so the next check would drop it.
        if (item.command == 0) {
            AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        if (item.text == nullptr)
            continue;
        // A row without a test is always enabled, so null must be checked before the call.
        const bool enabled = item.enabled == nullptr || item.enabled(app.View());
        const std::wstring text = GbkToWide(item.text);
        AppendMenuW(menu.Get(), MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), item.command,
                    text.c_str());
    }
    return menu;
}

// Takes rows with and without a text, so kInsertAbove gets two entries, Ctrl+Insert and Ctrl+Shift
// with VK_OEM_PLUS. `enabled` plays no part here: the accelerators stay the same while the state
// changes, and RunGridCommand decides when a key arrives.
AcceleratorTable BuildGridAccelerators() {
    std::vector<ACCEL> keys;
    for (size_t i = 0; i < kGridCommandCount; ++i) {
        const GridCommand& item = kGridCommands[i];
        if (item.key == 0 || item.command == 0)
            continue;
        // FVIRTKEY makes Windows read `key` as a virtual-key code; without it VK_F2 would be taken
        // for a character. Copy gives FVIRTKEY | FCONTROL = 0x01 | 0x08 = 0x09 with key 'C'. The
        // cast is needed because | yields an int, which braces won't narrow to a BYTE.
        keys.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | item.modifiers), item.key, item.command});
    }
    return AcceleratorTable(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

bool RunGridCommand(LedgerApp& app, WORD command) {
    for (size_t i = 0; i < kGridCommandCount; ++i) {
        const GridCommand& item = kGridCommands[i];
        // A row that only adds a key has the id but no `run`, so the search goes on to the row
        // that has one. Command 0 matches the separators, whose `run` is null as well, and ends in
        // false.
        if (item.command != command || item.run == nullptr)
            continue;
        // A disabled command does nothing but still returns true: the id belongs to the grid, and
        // the caller need not look for another handler.
        if (item.enabled == nullptr || item.enabled(app.View()))
            item.run(app);
        return true;
    }
    return false;
}

}  // namespace hetian::win32
