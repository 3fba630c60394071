// Writing a file given as pieces through one buffer, so that a file of many
// short lines costs few system calls; shared by the platform file layers.
#pragma once

#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "store/files/FileSystem.h"

namespace hetian {

// Pieces collected into one buffer and handed to writeAll(bytes) (which
// writes all of the bytes or returns false) when it is full.
template <typename WriteAll>
class BufferedPieces {
  public:
    explicit BufferedPieces(WriteAll& writeAll) : writeAll_(writeAll) {
        buffer_.reserve(kBufferSize);
    }
    bool Add(std::string_view piece) {
        if (buffer_.size() + piece.size() > kBufferSize) {
            if (!writeAll_(std::string_view(buffer_)))
                return false;
            buffer_.clear();
        }
        // A piece as large as the buffer goes out as it is.
        if (piece.size() >= kBufferSize)
            return writeAll_(piece);
        buffer_.append(piece);
        return true;
    }
    bool Flush() { return writeAll_(std::string_view(buffer_)); }

  private:
    static constexpr size_t kBufferSize = 1 << 18;
    WriteAll& writeAll_;
    std::string buffer_;
};

// Writes what source hands to its sink, through one buffer.
template <typename WriteAll>
bool WriteStreamed(const PieceSource& source, WriteAll&& writeAll) {
    BufferedPieces<std::remove_reference_t<WriteAll>> buffer(writeAll);
    return source([&buffer](std::string_view piece) { return buffer.Add(piece); }) &&
           buffer.Flush();
}

}  // namespace hetian
