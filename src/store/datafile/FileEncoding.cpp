// Decoding and encoding of data files with a byte-order mark.
#include "store/datafile/FileEncoding.h"

#include <utility>

#include "core/GbkText.h"

namespace hetian {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// UTF-16LE bytes as wide characters (UTF-16 on Windows, UTF-32 elsewhere).
// An odd last byte or a lone surrogate gives false.
bool Utf16LeToWide(std::string_view bytes, std::wstring& wide) {
    if (bytes.size() % 2 != 0)
        return false;
    wide.clear();
    wide.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned unit =
            static_cast<unsigned char>(bytes[i]) |
            (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
        if constexpr (sizeof(wchar_t) == 2) {
            wide.push_back(static_cast<wchar_t>(unit));
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 3 >= bytes.size())
                return false;
            const unsigned low =
                static_cast<unsigned char>(bytes[i + 2]) |
                (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 3])) << 8);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            wide.push_back(
                static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
            i += 2;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(unit));
    }
    return true;
}

void AppendUnit(std::string& out, unsigned unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

std::string WideToUtf16Le(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size() * 2);
    for (wchar_t c : wide) {
        const unsigned long code = static_cast<unsigned long>(c);
        if (code >= 0x10000) {
            AppendUnit(out, static_cast<unsigned>(0xD800 + ((code - 0x10000) >> 10)));
            AppendUnit(out, static_cast<unsigned>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<unsigned>(code));
        }
    }
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

}  // namespace

DecodedFile DecodeFile(std::string bytes) {
    DecodedFile file;
    if (StartsWith(bytes, kUtf16LeMark)) {
        file.encoding = FileEncoding::Utf16LeBom;
        std::wstring wide;
        file.exact = Utf16LeToWide(std::string_view(bytes).substr(kUtf16LeMark.size()), wide);
        file.gbk = WideToGbk(wide);
    } else if (StartsWith(bytes, kUtf8Mark)) {
        file.encoding = FileEncoding::Utf8Bom;
        file.gbk = Utf8ToGbk(std::string_view(bytes).substr(kUtf8Mark.size()));
    } else {
        file.gbk = std::move(bytes);
        return file;
    }
    // A character GBK cannot hold became "?" (or a near one): the round trip
    // shows it, whatever the conversion did.
    file.exact = file.exact && EncodeFile(file.encoding, file.gbk) == bytes;
    return file;
}

bool StartsWithByteOrderMark(std::string_view bytes) {
    return StartsWith(bytes, kUtf16LeMark) || StartsWith(bytes, kUtf8Mark);
}

std::string EncodeFile(FileEncoding encoding, std::string_view gbk) {
    switch (encoding) {
        case FileEncoding::Utf16LeBom:
            return std::string(kUtf16LeMark) + WideToUtf16Le(GbkToWide(gbk));
        case FileEncoding::Utf8Bom:
            return std::string(kUtf8Mark) + GbkToUtf8(gbk);
        case FileEncoding::Gbk:
            break;
    }
    return std::string(gbk);
}

}  // namespace hetian
