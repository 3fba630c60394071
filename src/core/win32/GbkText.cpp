// GBK conversions through the Windows code page 936 tables.
#include "core/GbkText.h"

#include <windows.h>

#include <algorithm>

namespace hetian {

namespace {

// Converts between GBK, UTF-16 and UTF-8, with UTF-16 as the middle form: GbkToUtf8 and Utf8ToGbk
// each chain two conversions through it. ToWide and FromWide call the system twice, once to learn
// the size and once to fill the string. CopyGbkToWide writes into the caller's buffer instead, and
// FirstCharacterOutsideGbk converts only to learn whether the text has GBK codes.
constexpr UINT kGbk = 936;

std::wstring ToWide(UINT codePage, std::string_view s) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (s.empty())
        return {};
    int n = MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string FromWide(UINT codePage, std::wstring_view w) {
    if (w.empty())
        return {};
    // Flags 0 and no default-character arguments: a character GBK lacks is silently replaced, so a
    // caller that must not lose text asks FirstCharacterOutsideGbk first.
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
uint32_t FirstCharacterOutsideGbk(std::wstring_view wide) {
    // No best fit: a character without its own GBK code must not pass as a
    // look-alike.
    auto fits = [](const wchar_t* w, int n) {
        // A length of 0 makes the call return 0, which would read as a refusal.
        if (n == 0)
            return true;
        BOOL usedDefault = FALSE;
        char bytes[16];
        // One character (one or two units) is really converted into bytes; a longer run is only
        // measured.
        const bool whole = n <= 2;
        const int got =
            WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, w, n, whole ? bytes : nullptr,
                                whole ? sizeof bytes : 0, nullptr, &usedDefault);
        return got > 0 && !usedDefault;
    };
    // The whole text is tried in one call; the walk below runs only when that fails, to find which
    // character is to blame.
    if (fits(wide.data(), static_cast<int>(wide.size())))
        return 0;
    for (size_t i = 0; i < wide.size(); ++i) {
        const bool pair =
            IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
        const int n = pair ? 2 : 1;
        if (!fits(wide.data() + i, n)) {
            // Joins the halves into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            if (pair)
                return 0x10000u + ((static_cast<uint32_t>(wide[i]) - 0xD800u) << 10) +
                       (static_cast<uint32_t>(wide[i + 1]) - 0xDC00u);
            return static_cast<uint32_t>(wide[i]);
        }
        // Steps over the low half of a pair; the loop's own ++i does the rest.
        i += static_cast<size_t>(n - 1);
    }
    return 0;
}

size_t CopyGbkToWide(TextView gbk, wchar_t* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0)
        return 0;
    const int room = capacity - 1;
    int written = 0;
    // With room 0 (capacity 1) the call would return the size needed instead of writing, and the
    // terminator below would land past the buffer.
    if (room > 0 && !gbk.empty()) {
        // Straight into the buffer when it all fits (the common case, a cell
        // on screen); 0 means it does not, and only then is a copy made.
        written =
            MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), buffer, room);
        if (written <= 0) {
            const std::wstring wide = GbkToWide(gbk);
            written = static_cast<int>(std::min<size_t>(wide.size(), static_cast<size_t>(room)));
            // Text cut to fit must not end on the first half of a surrogate pair.
            if (written > 0 && static_cast<size_t>(written) < wide.size() &&
                IS_HIGH_SURROGATE(wide[static_cast<size_t>(written) - 1]))
                --written;
            wide.copy(buffer, static_cast<size_t>(written));
        }
    }
    buffer[written] = L'\0';
    return static_cast<size_t>(written);
}

std::string GbkToUtf8(TextView gbk) {
    return FromWide(CP_UTF8, GbkToWide(gbk));
}
Text Utf8ToGbk(std::string_view utf8) {
    return WideToGbk(ToWide(CP_UTF8, utf8));
}

}  // namespace hetian
