// GBK conversions through iconv's CP936 tables (used by the native tests).
#include "core/GbkText.h"

#include <iconv.h>

#include <algorithm>

#include <cerrno>

namespace hetian {

namespace {

// Converts with iconv; an unconvertible input byte becomes "?" (one byte of
// input is skipped) so that any bytes give a result.
std::string Convert(const char* to, const char* from, std::string_view in, const char* replacement,
                    size_t replacementSize, size_t unit) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out;
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[4096];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out.append(replacement, replacementSize);
            size_t skip = left < unit ? left : unit;
            src += skip;
            left -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::wstring GbkToWide(TextView gbk) {
    const wchar_t q = L'?';
    std::string bytes =
        Convert("WCHAR_T", "CP936", gbk, reinterpret_cast<const char*>(&q), sizeof q, 1);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
}

Text WideToGbk(std::wstring_view wide) {
    return Convert(
        "CP936", "WCHAR_T",
        std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
        "?", 1, sizeof(wchar_t));
}

uint32_t FirstCharacterOutsideGbk(std::wstring_view wide) {
    iconv_t cd = iconv_open("CP936", "WCHAR_T");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    uint32_t refused = 0;
    for (wchar_t w : wide) {
        char* src = reinterpret_cast<char*>(&w);
        size_t left = sizeof w;
        char buf[8];
        char* dst = buf;
        size_t room = sizeof buf;
        if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) {
            refused = static_cast<uint32_t>(w);
            break;
        }
    }
    iconv_close(cd);
    return refused;
}

std::string GbkToUtf8(TextView gbk) {
    return Convert("UTF-8", "CP936", gbk, "?", 1, 1);
}
Text Utf8ToGbk(std::string_view utf8) {
    return Convert("CP936", "UTF-8", utf8, "?", 1, 1);
}

size_t CopyGbkToWide(TextView gbk, wchar_t* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0)
        return 0;
    const std::wstring wide = GbkToWide(gbk);
    const size_t written = std::min(wide.size(), static_cast<size_t>(capacity) - 1);
    wide.copy(buffer, written);
    buffer[written] = L'\0';
    return written;
}

}  // namespace hetian
