// OneFileSystem: the file layer of the data file fuzzer, one file in memory.
// The shared test fake (MemoryFileSystem) normalises a path and walks its
// folders on every call, which was a sixth of the fuzzer's time on small
// files; this one holds the one file the engine is given and fails in the two
// ways the fuzzer asks for. It is the fuzzers' only implementation of the
// port's replacement (Replace: the pieces the source hands over are joined
// into the new file).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "store/files/FileSystem.h"

namespace hetian::fuzz {

class OneFileSystem : public FileSystem {
  public:
    explicit OneFileSystem(std::filesystem::path path) : path_(std::move(path)) {}

    // No file until one is set (an empty input stands for a new ledger).
    void SetFile(std::string_view bytes) { bytes_ = std::string(bytes); }
    const std::optional<std::string>& File() const { return bytes_; }

    // Every replacement fails (the file stays as it was) while set.
    void FailReplaces(bool fail) { failReplaces_ = fail; }
    // The file exists but cannot be read while set.
    void SetUnreadable(bool unreadable) { unreadable_ = unreadable; }
    int ReplaceCount() const { return replaces_; }

    ReadResult ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        FUZZ_CHECK(path == path_, "the data file reads only its own file");
        bytes.clear();
        if (!bytes_)
            return ReadResult::Missing;
        if (unreadable_)
            return ReadResult::Failed;
        bytes = *bytes_;
        return ReadResult::Ok;
    }

    bool Replace(const std::filesystem::path& path, const PieceSource& source,
                 const std::string_view* /*current*/) override {
        FUZZ_CHECK(path == path_, "the data file replaces only its own file");
        ++replaces_;
        std::string bytes;
        if (!source([&bytes](std::string_view piece) {
                bytes.append(piece);
                return true;
            }))
            return false;
        if (failReplaces_)
            return false;
        bytes_ = std::move(bytes);
        return true;
    }
    // The fuzzers' data file is this run's to write.
    LockResult LockForWriting(const std::filesystem::path&, std::unique_ptr<FileLock>&) override {
        return LockResult::Locked;
    }

  private:
    std::filesystem::path path_;
    std::optional<std::string> bytes_;
    bool failReplaces_ = false;
    bool unreadable_ = false;
    int replaces_ = 0;
};

}  // namespace hetian::fuzz
