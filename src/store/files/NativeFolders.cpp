// NativeFolders: the folder port over std::filesystem, every failure an
// answer (error codes, never exceptions).
#include <chrono>
#include <system_error>

#include "store/files/FolderPort.h"

namespace hetian {

namespace {

// A file time as a local time. The file clock has no conversion of its own
// in C++17: the distance from its now is carried over to the system clock's
// now (off by the moment between the two reads, far below a second).
LocalTime LocalTimeOfFile(std::filesystem::file_time_type time) {
    using std::chrono::system_clock;
    const auto since = time - std::filesystem::file_time_type::clock::now();
    const system_clock::time_point moment =
        system_clock::now() + std::chrono::duration_cast<system_clock::duration>(since);
    return LocalTimeOf(system_clock::to_time_t(moment));
}

class StdFolders : public FolderPort {
  public:
    bool MakeFolder(const std::filesystem::path& folder) override {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        return std::filesystem::is_directory(folder, error);
    }
    std::vector<FolderEntry> ListFiles(const std::filesystem::path& folder) override {
        std::vector<FolderEntry> files;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code fileError;
            if (!it->is_regular_file(fileError))
                continue;
            FolderEntry file;
            file.name = it->path().filename();
            const uintmax_t size = it->file_size(fileError);
            file.size = fileError ? 0 : static_cast<uint64_t>(size);
            const std::filesystem::file_time_type written = it->last_write_time(fileError);
            if (!fileError) {
                file.hasWriteTime = true;
                file.written = LocalTimeOfFile(written);
            }
            files.push_back(std::move(file));
        }
        return files;
    }
    bool RemoveFile(const std::filesystem::path& path) override {
        std::error_code error;
        return std::filesystem::remove(path, error);
    }
    bool RemoveEmptyFolder(const std::filesystem::path& folder) override {
        std::error_code error;
        if (!std::filesystem::is_empty(folder, error) || error)
            return false;
        return std::filesystem::remove(folder, error);
    }
};

}  // namespace

FolderPort& NativeFolders() {
    static StdFolders folders;
    return folders;
}

}  // namespace hetian
