// ProfileLines: how the data file splits into lines and what each line is.
//
// CR LF, LF and CR each end a line, and the last line may have no end. A NUL
// byte ends what a line says: the rest of that line is ignored. A line is
//  - blank: nothing but blanks;
//  - a header: its first non-blank byte is "[" and a "]" follows (the name is
//    what lies up to the last "]", trimmed; text after it is ignored);
//  - an entry: anything else. Its name is the text before the first "=",
//    trimmed, and its value the text after it, trimmed. A line without "="
//    is an entry without value: it cannot be read, but a write of its name
//    turns it into "name=value".
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace hetian::profile {

struct Line {
    std::string_view text;  // without its line end
    std::string_view end;   // "\r\n", "\n", "\r" or "" (the last line)
};

// Calls f(Line) for every line of bytes, in order.
template <typename F>
void ForEachLine(std::string_view bytes, F&& f) {
    const char* const data = bytes.data();
    const size_t n = bytes.size();
    size_t pos = 0;
    size_t nextLf = 0;  // the first LF at or after pos, or n; searched again once passed
    bool lfKnown = false;
    while (pos < n) {
        if (!lfKnown || nextLf < pos) {
            const void* lf = std::memchr(data + pos, '\n', n - pos);
            nextLf = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : n;
            lfKnown = true;
        }
        const void* cr = std::memchr(data + pos, '\r', nextLf - pos);
        const size_t stop = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : nextLf;
        size_t endLength = 0;
        if (stop < n)
            endLength = (data[stop] == '\r' && stop + 1 < n && data[stop + 1] == '\n') ? 2 : 1;
        f(Line{bytes.substr(pos, stop - pos), bytes.substr(stop, endLength)});
        pos = stop + endLength;
    }
}

// About how many lines bytes hold (its LF count plus one), for reserving.
inline size_t EstimateLines(std::string_view bytes) {
    size_t count = 1;
    for (const char* at = bytes.data(); at != nullptr;) {
        const size_t left = bytes.size() - static_cast<size_t>(at - bytes.data());
        at = static_cast<const char*>(std::memchr(at, '\n', left));
        if (at != nullptr) {
            ++count;
            ++at;
        }
    }
    return count;
}

enum class LineKind { Blank, Header, Entry };

struct LineMeaning {
    LineKind kind = LineKind::Blank;
    std::string_view name;  // header or entry name
    bool hasValue = false;  // an entry with "="
    std::string_view raw;   // the entry's value as stored, trimmed, quotes kept
};

LineMeaning Classify(std::string_view text);

// The value as a read gives it: the stored value with one matching pair of
// quotes (" or ') removed.
std::string_view Unquote(std::string_view raw);

// The value a read of (section, key) finds in bytes, if any. Names are
// matched as given (the caller has trimmed them). Only the first section of
// that name and the first entry of that name in it count.
std::optional<std::string_view> FindValue(std::string_view bytes, std::string_view section,
                                          std::string_view key);

}  // namespace hetian::profile
