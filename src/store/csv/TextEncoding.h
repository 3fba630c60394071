// Which encoding a file's bytes are in, told by validity: a text that is
// valid UTF-8 is read as UTF-8, one that is not but is valid GBK (what
// Chinese Excel and WPS save as "CSV") as GBK. Real GBK text of more than a
// few characters is almost never valid UTF-8, whereas one byte alone says
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hetian {

bool IsValidUtf8(std::string_view bytes);
// GBK as code page 936 holds it: ASCII, 0x80 (the euro sign), and pairs of a
// lead byte 0x81..0xFE and a trail byte 0x40..0xFE other than 0x7F.
bool IsValidGbk(std::string_view bytes);

enum class FileEncoding { Utf8, Gbk, Unknown };

// Strips a UTF-8 byte order mark from `bytes` (then the text must be valid
// UTF-8) and says which encoding the rest is in.
FileEncoding DetectEncoding(std::string_view& bytes);

// Valid UTF-8 as wide characters (UTF-16 on Windows, UTF-32 elsewhere).
std::wstring Utf8ToWide(std::string_view utf8);
// The line (1 for the first; CR LF, LF and CR each end one) of the first
// occurrence of the character in valid UTF-8, or 0 when it does not occur.
int LineOfCharacter(std::string_view utf8, uint32_t code);

}  // namespace hetian
