// Win32Collation: zh-CN sort keys from LCMapStringEx, compared as bytes.
#include "win32/Win32Collation.h"

#include <windows.h>

#include <string>

#include "core/GbkText.h"

namespace hetian::win32 {

namespace {
constexpr wchar_t kLocale[] = L"zh-CN";
}

std::string Win32Collation::SortKey(TextView gbk) {
    const std::wstring wide = GbkToWide(gbk);
    if (wide.empty())
        return std::string();
    const int length = static_cast<int>(wide.size());
    const int bytes = LCMapStringEx(kLocale, LCMAP_SORTKEY, wide.c_str(), length, nullptr, 0,
                                    nullptr, nullptr, 0);
    if (bytes <= 0) {
        // No key from the system: the text's own bytes, after every keyed
        // text (0xFF never starts a sort key).
        return "\xFF" + std::string(gbk);
    }
    std::string key(static_cast<size_t>(bytes), '\0');
    LCMapStringEx(kLocale, LCMAP_SORTKEY, wide.c_str(), length,
                  reinterpret_cast<LPWSTR>(key.data()), bytes, nullptr, nullptr, 0);
    // The key ends with a NUL byte; the comparison of std::string needs none.
    while (!key.empty() && key.back() == '\0') key.pop_back();
    return key;
}

}  // namespace hetian::win32
