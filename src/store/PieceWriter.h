// Writing a file given as pieces through one buffer, so that a file of many
// short lines costs few system calls; shared by the platform file layers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hetian {

// writeAll(bytes) writes all of the bytes or returns false.
template <typename WriteAll>
bool WritePieces(const std::vector<std::string_view>& pieces, WriteAll&& writeAll) {
    constexpr size_t kBufferSize = 1 << 18;
    std::string buffer;
    buffer.reserve(kBufferSize);
    for (std::string_view piece : pieces) {
        if (buffer.size() + piece.size() > kBufferSize) {
            if (!writeAll(std::string_view(buffer)))
                return false;
            buffer.clear();
        }
        // A piece as large as the buffer goes out as it is.
        if (piece.size() >= kBufferSize) {
            if (!writeAll(piece))
                return false;
            continue;
        }
        buffer.append(piece);
    }
    return writeAll(std::string_view(buffer));
}

}  // namespace hetian
