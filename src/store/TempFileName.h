// TempFileName: where a replacement of a file is first written: the same
// folder, the file's name plus ".tmp". The name is fixed, so a temporary file
// left behind by a killed process is overwritten and renamed away by the next
// successful replacement.
#pragma once

#include <filesystem>

namespace hetian {

inline std::filesystem::path TempFileName(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

}  // namespace hetian
