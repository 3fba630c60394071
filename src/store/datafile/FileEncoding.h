// FileEncoding: the data file's encoding as it is found on disk. The program
// works in GBK; a file that starts with a UTF-16LE or a UTF-8 byte-order mark
// is decoded to GBK when read and encoded back to its own encoding, mark
// included, when written, so such a file stays what it was. Every other file
// is GBK and passes through untouched, whatever its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hetian {

enum class FileEncoding {
    Gbk,         // no byte-order mark: the bytes are the program's own
    Utf8Bom,     // EF BB BF, then UTF-8
    Utf16LeBom,  // FF FE, then UTF-16 little-endian
};

struct DecodedFile {
    FileEncoding encoding = FileEncoding::Gbk;
    std::string gbk;    // the file as GBK bytes
    bool exact = true;  // false: encoding gbk again would not give the file's bytes
};

// Decodes a file's bytes. `exact` is false when the file holds something GBK
// cannot hold (a character outside GBK, a broken UTF-16 or UTF-8 sequence):
// such a file must not be written back from its decoded form, but what it
// decodes to can be shown (a character outside GBK as "?", what is no UTF-16
// character, such as an odd last byte, as "？").
DecodedFile DecodeFile(std::string bytes);

// The bytes to store for GBK text in the given encoding (mark included).
std::string EncodeFile(FileEncoding encoding, std::string_view gbk);

// Whether bytes begin with a mark DecodeFile takes for an encoding: GBK bytes
// that begin so would not be read back as GBK.
bool StartsWithByteOrderMark(std::string_view bytes);

// The most bytes a mark has.
constexpr size_t kLongestByteOrderMark = 3;

}  // namespace hetian
