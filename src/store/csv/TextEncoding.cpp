// The UTF-8 and GBK validity scans, and a file's encoding told by them (a
// UTF-8 byte order mark first, taken off).
#include "store/csv/TextEncoding.h"

#include <cstdint>

namespace hetian {

// Walks the bytes one character at a time: the lead byte sets how many bytes follow and the
// smallest code that length may hold. Empty text is valid.
bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        uint32_t min = 0;
        uint32_t code = 0;
        // C0 and C1 could only begin overlong two-byte forms, and a lead byte above F4 would pass
        // U+10FFFF; 80 to BF cannot begin a character.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1, min = 0x80, code = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, min = 0x800, code = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, min = 0x10000, code = b & 0x07u;
        } else {
            return false;
        }
        // Keeps the loop below inside the text: the last byte it reads is at i + more.
        if (i + static_cast<size_t>(more) >= n)
            return false;  // cut short at the end
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

// Checks byte ranges only, not whether a pair is an assigned character: 00 to 80 stand alone, 81
// to FE need a second byte of 40 to FE other than 7F.
bool IsValidGbk(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b <= 0x80) {
            ++i;
            continue;
        }
        if (b == 0xFF || i + 1 >= n)
            return false;
        const auto t = static_cast<uint8_t>(bytes[i + 1]);
        if (t < 0x40 || t == 0x7F || t == 0xFF)
            return false;
        i += 2;
    }
    return true;
}

// Moves the caller's view past the mark, so what the caller converts afterwards starts at the
// text. With a mark, GBK is not tried.
FileEncoding DetectEncoding(std::string_view& bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        return IsValidUtf8(bytes) ? FileEncoding::Utf8 : FileEncoding::Unknown;
    }
    // UTF-8 has to be tried first, as its bytes often pass as GBK pairs: E4 BD A0 E5 A5 BD (你好) is
    // also three valid pairs. Plain ASCII and empty text come out as Utf8.
    if (IsValidUtf8(bytes))
        return FileEncoding::Utf8;
    if (IsValidGbk(bytes))
        return FileEncoding::Gbk;
    return FileEncoding::Unknown;
}

// Expects text that passed IsValidUtf8: lead and following bytes are not checked again here.
std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        const int more = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        uint32_t code = more == 0   ? b
                        : more == 1 ? (b & 0x1Fu)
                        : more == 2 ? (b & 0x0Fu)
                                    : (b & 0x07u);
        for (int k = 1; k <= more && i + static_cast<size_t>(k) < utf8.size(); ++k)
            code = (code << 6) | (static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]) & 0x3Fu);
        i += static_cast<size_t>(more) + 1;
        // With a 16-bit wchar_t, such a code becomes a surrogate pair: U+1F600 leaves F600, giving
        // D83D and DE00.
        if (sizeof(wchar_t) == 2 && code >= 0x10000) {
            wide.push_back(static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)));
            wide.push_back(static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            wide.push_back(static_cast<wchar_t>(code));
        }
    }
    return wide;
}

// Encodes the code back to UTF-8 and looks for its first occurrence; 0 when the text does not hold
// it.
int LineOfCharacter(std::string_view utf8, uint32_t code) {
    char encoded[4];
    size_t length = 0;
    if (code < 0x80) {
        encoded[length++] = static_cast<char>(code);
    } else if (code < 0x800) {
        encoded[length++] = static_cast<char>(0xC0 | (code >> 6));
        encoded[length++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        encoded[length++] = static_cast<char>(0xE0 | (code >> 12));
        encoded[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        encoded[length++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        encoded[length++] = static_cast<char>(0xF0 | (code >> 18));
        encoded[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        encoded[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        encoded[length++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    // In valid UTF-8 a byte match always starts at a character, since lead bytes and following
    // bytes never share values.
    const size_t at = utf8.find(std::string_view(encoded, length));
    if (at == std::string_view::npos)
        return 0;
    int line = 1;
    for (size_t i = 0; i < at; ++i) {
        if (utf8[i] == '\n' || (utf8[i] == '\r' && (i + 1 >= at || utf8[i + 1] != '\n')))
            ++line;
    }
    return line;
}

}  // namespace hetian
