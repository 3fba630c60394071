// TempFileName: where a replacement of a file is first written: the same
// folder (so the rename stays on one volume), the file's name, the writing
// process's id and a number counted up in that process, then ".tmp". No two
// processes, and no two replacements of one process, share a name, so one
// can never truncate another's temporary file between its write and its
// rename.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace hetian {

inline std::filesystem::path TempFileName(const std::filesystem::path& path, uint32_t processId) {
    static std::atomic<uint32_t> counter{0};
    std::filesystem::path temp = path;
    temp += "." + std::to_string(processId) + "." + std::to_string(++counter) + ".tmp";
    return temp;
}

}  // namespace hetian
