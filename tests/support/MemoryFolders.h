// The backups' folder port over a MemoryFileSystem, and a clock that the
// test sets, for the backup tests.
#pragma once

#include "store/files/Clock.h"
#include "store/files/FolderPort.h"
#include "support/MemoryFileSystem.h"

namespace hetian::testing {

class MemoryFolders : public FolderPort {
  public:
    explicit MemoryFolders(MemoryFileSystem& files) : files_(files) {}
    bool MakeFolder(const std::filesystem::path&) override { return !failMake; }
    std::vector<FolderEntry> ListFiles(const std::filesystem::path& folder) override;
    bool RemoveFile(const std::filesystem::path& path) override;
    // Folders are not kept apart from their files here: one without files is gone.
    bool RemoveEmptyFolder(const std::filesystem::path& folder) override {
        ++foldersRemoved;
        return ListFiles(folder).empty();
    }

    bool failMake = false;  // the folder cannot be made (a read-only disk)
    int removed = 0;
    int foldersRemoved = 0;

  private:
    MemoryFileSystem& files_;
};

class TestClock : public ClockPort {
  public:
    LocalTime Now() override { return now; }
    // Moves the clock on by the given seconds (across days, months, years).
    void Advance(int64_t seconds);
    LocalTime now{2026, 12, 30, 9, 0, 0};
};

}  // namespace hetian::testing
