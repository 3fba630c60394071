// StartupLoad: how a start gets at the data file before anything is loaded.
//
// Only a file that does not exist is a new, empty ledger. A file that exists
// but cannot be read (another program holds it without sharing, a folder
// the user may not read, a file too big to hold in memory) is read again
// after a moment, and then the user is asked: 重试 reads it again, 只读打开
// goes on with what could be read (nothing; for a marked file GBK cannot
// hold exactly, its text with what it could not give as "?" or "？") and
// never writes the file in this run, 退出 ends the program before anything
// is written. A second copy
// of the program on the same folder is asked 只读打开 or 退出 the same way:
// one writer per data file. So is a start whose writer lock cannot be made
// at all (the lock file a folder or a file it may not write, a folder it
// cannot write), naming the system's reason: it cannot tell that no other
// copy writes.
#pragma once

#include <memory>
#include <optional>

#include "ports/ServicePorts.h"
#include "store/datafile/DataFile.h"
#include "store/files/FileSystem.h"

namespace hetian {

enum class StartAs {
    Writer,    // the lock is held and the file was read (or is missing)
    ReadOnly,  // the file is set read-only for the whole run
    Quit,      // the user chose 退出: nothing may be written
};

struct OpenedDataFile {
    StartAs as = StartAs::Quit;
    std::optional<DataFile::Snapshot> stored;  // set unless Quit
};

// Takes the writer lock into `lock` and reads the file, asking the user when
// either cannot be had. A read-only start leaves `file` set read-only.
OpenedDataFile OpenDataFile(DataFile& file, FileSystem& files, MessagePort& messages,
                            std::unique_ptr<FileLock>& lock);

}  // namespace hetian
