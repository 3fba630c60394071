// Conversions between GBK texts and the wide (UTF-16 on Windows) and UTF-8
// forms used at the edges of the program: the Win32 W functions, file paths,
// and tests written in UTF-8. GBK here is Windows code page 936, whatever the
// system's own ANSI code page is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/Text.h"

namespace hetian {

std::wstring GbkToWide(TextView gbk);
Text WideToGbk(std::wstring_view wide);  // characters outside GBK become "?"

// Copies the text as wide characters into a buffer of `capacity` characters
// that a caller hands in (a list view asking for a cell's text): as many
// characters as fit before a terminating zero, which is always written when
// capacity > 0; nothing is written otherwise. A surrogate pair is never cut.
// Returns the characters written, the zero not counted.
size_t CopyGbkToWide(TextView gbk, wchar_t* buffer, int capacity);

// The code point of the first character that code page 936 cannot hold
// exactly (WideToGbk would write "?" or a look-alike for it); 0 when every
// character can be held.
uint32_t FirstCharacterOutsideGbk(std::wstring_view wide);

std::string GbkToUtf8(TextView gbk);
Text Utf8ToGbk(std::string_view utf8);

// A file path as GBK text, for messages that name a file.
inline Text PathToGbk(const std::filesystem::path& path) {
#ifdef _WIN32
    return WideToGbk(path.native());
#else
    return Utf8ToGbk(path.native());
#endif
}

}  // namespace hetian
