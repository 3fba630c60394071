// Kept lines: their escapes, and finding a row line's exact bytes.
#include "store/datafile/KeptLines.h"

#include <algorithm>
#include <charconv>

#include "store/datafile/ProfileLines.h"
#include "store/datafile/ProfileText.h"

namespace hetian {

// Works byte by byte with one byte of look-ahead: the two characters "\0" come out as "\\0" and a
// real NUL as "\0", so DecodeKeptLine can tell them apart.
std::string EncodeKeptLine(std::string_view line) {
    std::string value;
    value.reserve(line.size() + 2);
    value.push_back('"');
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\0') {
            value += "\\0";
        } else if (c == '\\' && i + 1 < line.size() &&
                   (line[i + 1] == '\\' || line[i + 1] == '0' || line[i + 1] == '\0')) {
            // Doubles this backslash only; the next byte gets its own turn. Two backslashes before
            // "x" thus become three, which decode back to two.
            value += "\\\\";
        } else {
            value.push_back(c);
        }
    }
    value.push_back('"');
    return value;
}

std::string DecodeKeptLine(std::string_view value) {
    std::string line;
    line.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has no partner and is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            if (value[i + 1] == '0') {
                line.push_back('\0');
                ++i;
                continue;
            }
            if (value[i + 1] == '\\') {
                line.push_back('\\');
                // Skips the escape's second byte so that it cannot open another escape: "\\0"
                // gives a backslash and "0", not a NUL.
                ++i;
                continue;
            }
        }
        line.push_back(value[i]);
    }
    return line;
}

// The lines returned are views, valid only as long as the memory behind bytes.
std::vector<RawRowLine> FindRowLines(std::string_view bytes, std::string_view section,
                                     const std::vector<int32_t>& rows) {
    std::vector<RawRowLine> found;
    if (rows.empty())
        return found;
    // Which of the wanted rows have been met already: only the first entry
    // of a name counts.
    std::vector<bool> met(rows.size(), false);
    bool inSection = false;
    bool sectionSeen = false;
    bool done = false;
    profile::ForEachLine(bytes, [&](const profile::Line& line) {
        // The callback cannot end the walk, so the remaining lines are passed over here.
        if (done)
            return;
        const profile::LineMeaning meaning = profile::Classify(line.text);
        if (meaning.kind == profile::LineKind::Header) {
            if (inSection)
                done = true;  // only the first section of the name counts
            inSection = !sectionSeen && profile::SameName(meaning.name, section);
            sectionSeen = sectionSeen || inSection;
            return;
        }
        if (!inSection || meaning.kind != profile::LineKind::Entry)
            return;
        int32_t r = 0;
        const char* first = meaning.name.data();
        const char* last = first + meaning.name.size();
        const auto parsed = std::from_chars(first, last, r);
        // Only the plain decimal spelling counts: "12x", "007", "-3" and numbers too big for
        // int32_t are passed over. A successful parse means the name is not empty, so name[0] is
        // read last.
        if (parsed.ec != std::errc() || parsed.ptr != last || r < 1 || meaning.name[0] == '0')
            return;
        // The binary search relies on rows being ascending.
        const auto at = std::lower_bound(rows.begin(), rows.end(), r);
        if (at == rows.end() || *at != r)
            return;
        const size_t index = static_cast<size_t>(at - rows.begin());
        if (met[index])
            return;
        met[index] = true;
        found.push_back({r, line.text});
    });
    // Matches were gathered in file order: rows 7 and then 3 come out as 3, 7.
    std::sort(found.begin(), found.end(),
              [](const RawRowLine& a, const RawRowLine& b) { return a.row < b.row; });
    return found;
}

}  // namespace hetian
