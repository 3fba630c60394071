// The data file fuzzers' shared part: the format's rules, modelled here
// independently of the engine, and the names and values taken from an input's
// own lines, so that reads and writes hit names that exist. Used by
// fuzz_profile (reads and single writes) and fuzz_profile_batch (a batch
// against its writes one at a time).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/Text.h"

namespace hetian::fuzz {

constexpr size_t kMaxLines = 64;     // lines of the input looked at for names
constexpr size_t kMaxKeys = 32;      // key names taken from them
constexpr size_t kMaxLinesKept = 4;  // the first lines kept as they stand

inline const Text kDataSection = "\xCA\xFD\xBE\xDD";  // 数据
inline const Text kCountKey = "\xD7\xDC\xCA\xFD";     // 总数
inline const std::filesystem::path kPath = "/fuzz/data.ini";

// --- The format's rules, modelled here independently of the engine --------

inline bool IsValueBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

inline TextView TrimValue(TextView s) {
    while (!s.empty() && IsValueBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsValueBlank(s.back())) s.remove_suffix(1);
    return s;
}

// What a read gives back for a written value.
inline Text ExpectedRead(TextView value) {
    value = value.substr(0, value.find('\0'));
    value = TrimValue(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return Text(value);
}

// A name as an argument is matched: leading bytes up to 0x20 skipped, blanks
// at the end dropped, ASCII letters folded byte by byte. Folding every byte
// merges more names than the engine does (it never folds a GBK second byte),
// so "could be the same item" errs on the safe side.
inline Text LooseName(TextView name) {
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= 0x20) name.remove_prefix(1);
    while (!name.empty() && IsValueBlank(name.back())) name.remove_suffix(1);
    Text folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

inline bool HasLineBreakOrNul(TextView s) {
    return s.find_first_of(TextView("\r\n\0", 3)) != TextView::npos;
}

// A lead byte 0x81..0xFE pairs with a second byte 0x40..0xFE other than 0x7F.
inline bool EndsWithLoneLeadByte(TextView s) {
    bool lone = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        lone = false;
        if (b < 0x81 || b > 0xFE)
            continue;
        if (i + 1 < s.size()) {
            const auto t = static_cast<unsigned char>(s[i + 1]);
            if (t >= 0x40 && t <= 0xFE && t != 0x7F) {
                ++i;
                continue;
            }
        }
        lone = true;
    }
    return lone;
}

// Keys the engine stores as "key=value" lines that read back under the key.
inline bool IsWritableKey(TextView key) {
    const Text loose = LooseName(key);
    return !loose.empty() && !HasLineBreakOrNul(key) && key.find('=') == TextView::npos &&
           loose.front() != '[';
}

// Sections whose "[name]" header reads back as the name: a lone lead byte at
// the end would take the "]" as its second byte.
inline bool IsWritableSection(TextView section) {
    return !LooseName(section).empty() && !HasLineBreakOrNul(section) &&
           !EndsWithLoneLeadByte(LooseName(section));
}

// --- Names taken from the input ------------------------------------------

struct Names {
    std::vector<Text> sections;
    std::vector<Text> keys;
    std::vector<Text> values;
    std::vector<Text> lines;  // the first few lines as they stand
};

inline void AddOnce(std::vector<Text>& list, TextView name, size_t limit) {
    if (list.size() < limit && std::find(list.begin(), list.end(), name) == list.end())
        list.emplace_back(name);
}

inline Names NamesOf(TextView file) {
    Names names;
    names.sections.push_back(kDataSection);
    names.keys.push_back(kCountKey);
    size_t lines = 0;
    for (size_t pos = 0; pos < file.size() && lines < kMaxLines; ++lines) {
        size_t stop = file.find_first_of("\r\n", pos);
        if (stop == TextView::npos)
            stop = file.size();
        const TextView line = file.substr(pos, stop - pos);
        pos = stop + 1;
        const size_t equals = line.find('=');
        if (equals != TextView::npos)
            names.values.emplace_back(line.substr(equals + 1));
        const TextView trimmed = TrimValue(line);
        const size_t close = trimmed.rfind(']');
        if (!trimmed.empty() && trimmed.front() == '[' && close != TextView::npos)
            AddOnce(names.sections, trimmed.substr(1, close - 1), 3);
        AddOnce(names.keys, line.substr(0, equals), kMaxKeys);
        if (names.lines.size() < kMaxLinesKept)
            names.lines.emplace_back(line);
    }
    if (names.values.empty())
        names.values.emplace_back(" \"fuzz\" ");
    return names;
}

// FNV-1a of the input: the choices a target makes per input (which names it
// also reads directly, say) are a function of its bytes alone, so a saved
// input replays the same checks.
inline uint64_t HashOf(TextView input) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : input) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

}  // namespace hetian::fuzz
