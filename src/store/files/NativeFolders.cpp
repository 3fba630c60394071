// NativeFolders: the folder port over std::filesystem, every failure an
// answer (error codes, never exceptions).
#include <system_error>

#include "store/files/FolderPort.h"

namespace hetian {

namespace {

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
            const uintmax_t size = it->file_size(fileError);
            files.push_back({it->path().filename(), fileError ? 0 : static_cast<uint64_t>(size)});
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
