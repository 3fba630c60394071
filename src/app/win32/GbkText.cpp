// GBK conversions through the Windows code page 936 tables.
#include "app/GbkText.h"

#include <windows.h>

namespace hetian {

namespace {

constexpr UINT kGbk = 936;

// Converts in two passes: the first call has no buffer and only returns the number of UTF-16 units
// needed, the second fills a string of that size. The explicit byte length keeps a terminator out
// of the count, so six GBK bytes holding three Chinese characters give n = 3.
std::wstring ToWide(UINT codePage, std::string_view s) {
    if (s.empty())
        return {};
    int n = MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string FromWide(UINT codePage, std::wstring_view w) {
    // WideCharToMultiByte rejects a length of 0, so an empty text is answered before the call.
    if (w.empty())
        return {};
    int n = WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

}  // namespace

std::wstring GbkToWide(TextView gbk) {
    return ToWide(kGbk, gbk);
}
Text WideToGbk(std::wstring_view wide) {
    return FromWide(kGbk, wide);
}
std::string GbkToUtf8(TextView gbk) {
    // Windows converts a code page only to and from UTF-16, hence the two steps.
    return FromWide(CP_UTF8, GbkToWide(gbk));
}
Text Utf8ToGbk(std::string_view utf8) {
    return WideToGbk(ToWide(CP_UTF8, utf8));
}

}  // namespace hetian
