// The dialogs of the menu items (FileCommands, EditCommands, ViewCommands),
// as a port: the shell shows the common file dialogs, the backup list and the
// find box, and lays out the window's own layout again; the tests answer in
// memory. On the UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/Text.h"

namespace hetian {

// One line of the backup list.
struct BackupChoice {
    Text time;     // "2026-12-30 09:00:00", or the file's name when it gives no time
    int rows = 0;  // -1: the backup cannot be read
    uint64_t bytes = 0;
    Text note;  // what is odd about it ("时间在将来"), or empty
};

class DataDialogPort {
  public:
    virtual ~DataDialogPort() = default;
    // The save dialog, proposing `defaultName` in the user's documents
    // folder. False when the user cancels.
    virtual bool AskExportPath(const Text& defaultName, std::filesystem::path& path) = 0;
    // The open dialog. False when the user cancels.
    virtual bool AskImportPath(std::filesystem::path& path) = 0;
    // The backup list, newest first; the index chosen, or -1.
    virtual int ChooseBackup(const std::vector<BackupChoice>& backups) = 0;
    // Opens the modeless find box (or brings it forward) with `text` in it.
    virtual void ShowFindBox(const Text& text) = 0;
    // Nothing matches `text`: said in the find box if it is open, otherwise
    // in a message.
    virtual void TellNotFound(const Text& text) = 0;
    // The column widths and order and the window's place as the program
    // makes them.
    virtual void ResetLayout() = 0;
};

}  // namespace hetian
