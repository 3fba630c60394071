// Decoding and encoding of data files with a byte-order mark.
#include "store/datafile/FileEncoding.h"

#include <utility>

#include "core/GbkText.h"

namespace hetian {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// What stands for bytes that are no UTF-16 character (an odd last byte, a
// lone surrogate) in what a read-only run shows: the full-width question
// mark "？" (U+FF1F, GBK A3 BF). GBK has no replacement character; a plain
// "?" would pass for one the file holds, and in a web address it would start
// a query where the file has none, whereas "？" is never part of an address
// as browse mode hands it over. Such a file is never written, so the mark
// never reaches the disk.
constexpr wchar_t kNoCharacter = 0xFF1F;

// UTF-16LE bytes as wide characters (UTF-16 on Windows, UTF-32 elsewhere),
// every unit that is not a character (a lone surrogate, an odd last byte)
// as kNoCharacter. False when there was such a unit.
bool Utf16LeToWide(std::string_view bytes, std::wstring& wide) {
    wide.clear();
    wide.reserve(bytes.size() / 2 + 1);
    auto unitAt = [&bytes](size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    bool whole = true;
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const unsigned low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                if constexpr (sizeof(wchar_t) == 2) {
                    wide.push_back(static_cast<wchar_t>(unit));
                    wide.push_back(static_cast<wchar_t>(low));
                } else {
                    wide.push_back(
                        static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                }
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            wide.push_back(kNoCharacter);
            whole = false;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(unit));
    }
    if (i < bytes.size()) {
        wide.push_back(kNoCharacter);
        whole = false;
    }
    return whole;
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
