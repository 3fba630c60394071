// What the backups need of a folder beyond reading and replacing files: make
// it, list its files (with their sizes and last write times), remove one. A
// port, so tests run it in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "store/files/Clock.h"

namespace hetian {

struct FolderEntry {
    std::filesystem::path name;  // the file's name, without the folder
    uint64_t size = 0;
    // When the file was last written, in local time as the clock port
    // gives it; hasWriteTime false when the folder could not say.
    bool hasWriteTime = false;
    LocalTime written;
};

class FolderPort {
  public:
    virtual ~FolderPort() = default;
    // True when the folder exists afterwards.
    virtual bool MakeFolder(const std::filesystem::path& folder) = 0;
    // The plain files in the folder (none when it does not exist).
    virtual std::vector<FolderEntry> ListFiles(const std::filesystem::path& folder) = 0;
    virtual bool RemoveFile(const std::filesystem::path& path) = 0;
    // Removes the folder if it holds nothing; false otherwise.
    virtual bool RemoveEmptyFolder(const std::filesystem::path& folder) = 0;
};

// The platform's folders, through std::filesystem (wide names on Windows).
FolderPort& NativeFolders();

}  // namespace hetian
