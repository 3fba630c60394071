// TempFileName: where a replacement of a file is first written: the same
// folder (so the rename stays on one volume), the file's name, the writing
// process's id and a number counted up in that process, then ".tmp". No two
// processes, and no two replacements of one process, share a name, so one
// can never truncate another's temporary file between its write and its
// rename. IsTempFileNameOf tells such a name again, so that what a killed
// run left can be removed and nothing else.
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

// True when `candidate` is a name TempFileName gives for the file named
// `name` (both bare file names): "<name>.<id>.<n>.tmp", the two numbers
// decimal and the id one of 32 bits, which goes to *processId when given.
inline bool IsTempFileNameOf(const std::filesystem::path& name,
                             const std::filesystem::path& candidate,
                             uint32_t* processId = nullptr) {
    using Chars = std::filesystem::path::string_type;
    const Chars& own = name.native();
    const Chars& other = candidate.native();
    const Chars suffix = std::filesystem::path(".tmp").native();
    // At least ".1.1" between the name and ".tmp".
    if (own.empty() || other.size() < own.size() + 4 + suffix.size() ||
        other.compare(0, own.size(), own) != 0 ||
        other.compare(other.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // ".<id>.<n>": two runs of digits, each after a dot.
    const size_t end = other.size() - suffix.size();
    uint64_t id = 0;
    size_t at = own.size();
    for (int number = 0; number < 2; ++number) {
        if (at >= end || other[at] != '.')
            return false;
        const size_t first = ++at;
        while (at < end && other[at] >= '0' && other[at] <= '9') {
            if (number == 0)
                id = id * 10 + static_cast<uint64_t>(other[at] - '0');
            if (id > UINT32_MAX)
                return false;
            ++at;
        }
        if (at == first)
            return false;
    }
    if (at != end)
        return false;
    if (processId != nullptr)
        *processId = static_cast<uint32_t>(id);
    return true;
}

}  // namespace hetian
