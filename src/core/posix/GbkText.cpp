// GBK conversions through iconv's CP936 tables (used by the native tests).
#include "core/GbkText.h"

#include <iconv.h>

#include <algorithm>
#include <string>
#include <vector>

#include <cerrno>

namespace hetian {

namespace {

// A conversion from `from` to `to`, in its initial state. Opening one loads
// and sets up its tables, which cost more than converting a path; the native
// tests and the fuzzers convert the data file's path on every start and save,
// so each thread keeps the few conversions it has opened.
iconv_t Open(const char* to, const char* from) {
    struct Opened {
        std::string to, from;
        iconv_t cd;
    };
    struct Cache {
        std::vector<Opened> opened;
        ~Cache() {
            for (const Opened& o : opened) iconv_close(o.cd);
        }
    };
    thread_local Cache cache;
    for (const Opened& o : cache.opened) {
        if (o.to == to && o.from == from) {
            iconv(o.cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
            return o.cd;
        }
    }
    const iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1))
        cache.opened.push_back({to, from, cd});
    return cd;
}

// Converts with iconv; an unconvertible input byte becomes "?" (one byte of
// input is skipped) so that any bytes give a result.
std::string Convert(const char* to, const char* from, std::string_view in, const char* replacement,
                    size_t replacementSize, size_t unit) {
    iconv_t cd = Open(to, from);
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
    iconv_t cd = Open("CP936", "WCHAR_T");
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
