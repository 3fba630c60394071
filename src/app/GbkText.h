// Conversions between GBK texts and the wide (UTF-16 on Windows) and UTF-8
// forms used at the edges of the program: the Win32 W functions, file paths,
// and tests written in UTF-8. GBK here is Windows code page 936, whatever the
// system's own ANSI code page is.
#pragma once

#include <filesystem>
#include <string>

#include "app/Text.h"

namespace hetian {

std::wstring GbkToWide(TextView gbk);
Text WideToGbk(std::wstring_view wide);  // characters outside GBK become "?"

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
