// Fuzzes DataFile, our private-profile engine, on arbitrary file bytes held
// in memory. The input is the file. Section and key names are taken from its
// own lines (the text before "=" of each line, each header's name) besides
// the program's own "数据" and "总数", so that reads and writes hit names that
// exist. For the file and for every state after a write:
//  - a snapshot reads every name exactly as DataFile::ReadItem does;
//  - RowNumbers lists ascending numbers in range, once each, and every row
//    key 1..kRowsProbed that reads as something non-empty is listed;
// and for each write of a value under a name the engine can store (no line
// break, NUL or "=" in the key, no header-like key, a section name that
// makes a header again):
//  - the key then reads as the value trimmed of blanks, tabs, VT and FF and
//    with one matching pair of quotes removed, both directly and through a
//    snapshot;
//  - every other name reads as it did before (names that could be the same
//    item, compared loosely, are left out);
//  - no line of the file but the key's own changes: every other line keeps
//    its bytes (new lines may be added);
//  - writing the same value again leaves the file's bytes as they are;
//  - a failed replacement or an unreadable file is reported and changes
//    nothing.
// Last, a batch of writes (WriteItems) under any names and values, line
// breaks included, gives the same bytes as those writes one at a time, with
// at most one replacement of the file; and so does a batch of writes and
// then removals (WriteSections) against WriteItem and RemoveItem calls.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "core/Conversions.h"
#include "store/datafile/DataFile.h"
#include "store/datafile/FileEncoding.h"
#include "store/files/FileSystem.h"
#include "support/MemoryFileSystem.h"

namespace {

using hetian::DataFile;
using hetian::Text;
using hetian::TextView;
using hetian::testing::MemoryFileSystem;

constexpr size_t kMaxLines = 64;  // lines of the input looked at for names
constexpr size_t kMaxKeys = 32;   // key names read in every state
constexpr size_t kMaxWrites = 4;  // writes per input
constexpr int32_t kRowsProbed = 40;

const Text kDataSection = "\xCA\xFD\xBE\xDD";  // 数据
const Text kCountKey = "\xD7\xDC\xCA\xFD";     // 总数
const std::filesystem::path kPath = "/fuzz/data.ini";

std::optional<std::string> FileBytes(const MemoryFileSystem& fs) {
    std::string bytes;
    if (!fs.GetFile(kPath, bytes))
        return std::nullopt;
    return bytes;
}

// --- The format's rules, modelled here independently of the engine --------

bool IsValueBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

TextView TrimValue(TextView s) {
    while (!s.empty() && IsValueBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsValueBlank(s.back())) s.remove_suffix(1);
    return s;
}

// What a read gives back for a written value.
Text ExpectedRead(TextView value) {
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
Text LooseName(TextView name) {
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= 0x20) name.remove_prefix(1);
    while (!name.empty() && IsValueBlank(name.back())) name.remove_suffix(1);
    Text folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool HasLineBreakOrNul(TextView s) {
    return s.find_first_of(TextView("\r\n\0", 3)) != TextView::npos;
}

// A lead byte 0x81..0xFE pairs with a second byte 0x40..0xFE other than 0x7F.
bool EndsWithLoneLeadByte(TextView s) {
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
bool IsWritableKey(TextView key) {
    const Text loose = LooseName(key);
    return !loose.empty() && !HasLineBreakOrNul(key) && key.find('=') == TextView::npos &&
           loose.front() != '[';
}

// Sections whose "[name]" header reads back as the name: a lone lead byte at
// the end would take the "]" as its second byte.
bool IsWritableSection(TextView section) {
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

void AddOnce(std::vector<Text>& list, TextView name, size_t limit) {
    if (list.size() < limit && std::find(list.begin(), list.end(), name) == list.end())
        list.emplace_back(name);
}

Names NamesOf(TextView file) {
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
        if (names.lines.size() < kMaxWrites)
            names.lines.emplace_back(line);
    }
    if (names.values.empty())
        names.values.emplace_back(" \"fuzz\" ");
    return names;
}

// --- The checks -----------------------------------------------------------

using Reads = std::vector<Text>;  // sections x keys, row-major

Reads CheckReads(const DataFile& file, const Names& names) {
    const DataFile::Snapshot snapshot = file.TakeSnapshot();
    Reads reads;
    for (const Text& section : names.sections) {
        for (const Text& key : names.keys) {
            const Text direct = file.ReadItem(section, key);
            FUZZ_CHECK(snapshot.ReadItem(section, key) == direct,
                       "a snapshot reads what ReadItem reads");
            reads.push_back(direct);
        }

        const std::vector<int32_t> all = snapshot.RowNumbers(section, INT32_MAX);
        FUZZ_CHECK(std::adjacent_find(all.begin(), all.end(),
                                      [](int32_t a, int32_t b) { return a >= b; }) == all.end(),
                   "row numbers ascend, each once");
        FUZZ_CHECK(all.empty() || all.front() >= 1, "row numbers start at 1");
        const std::vector<int32_t> some = snapshot.RowNumbers(section, kRowsProbed);
        FUZZ_CHECK(std::equal(some.begin(), some.end(), all.begin(),
                              all.begin() + std::min(all.size(), some.size())) &&
                       (some.empty() || some.back() <= kRowsProbed),
                   "a smaller limit lists a prefix of the rows");
        for (int32_t r = 1; r <= kRowsProbed; ++r) {
            const bool listed = std::binary_search(some.begin(), some.end(), r);
            const bool reads = !snapshot.ReadItem(section, hetian::IntToText(r)).empty();
            FUZZ_CHECK(listed || !reads, "a row key that reads as something is listed");
        }
        FUZZ_CHECK(snapshot.RowNumbers(section, 0).empty(), "a limit of 0 lists no row");
    }
    return reads;
}

// Returns the reads after the write.
// Whether new differs from old in at most one line of old: what lies
// between their common start and their common end holds no line break of
// old. (Lines added at one place leave nothing of old there.)
bool ChangesAtMostOneLine(TextView old, TextView now) {
    size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    return old.substr(prefix, old.size() - prefix - suffix).find_first_of("\r\n") == TextView::npos;
}

Reads CheckWrite(DataFile& file, MemoryFileSystem& fs, const Names& names, const Reads& before,
                 TextView section, TextView key, TextView value) {
    const std::string old = FileBytes(fs).value_or("");
    FUZZ_CHECK(file.WriteItem(section, key, value), "a write to memory succeeds");
    FUZZ_CHECK(ChangesAtMostOneLine(old, FileBytes(fs).value_or("")),
               "a write keeps every other line byte for byte");
    const Text expected = ExpectedRead(value);
    FUZZ_CHECK(file.ReadItem(section, key) == expected,
               "a written key reads as its value, trimmed and unquoted");
    FUZZ_CHECK(file.TakeSnapshot().ReadItem(section, key) == expected,
               "a snapshot reads a written key as its value");

    const Reads after = CheckReads(file, names);
    const Text writtenSection = LooseName(section);
    const Text writtenKey = LooseName(key);
    for (size_t s = 0; s < names.sections.size(); ++s) {
        for (size_t k = 0; k < names.keys.size(); ++k) {
            if (LooseName(names.sections[s]) == writtenSection &&
                LooseName(names.keys[k]) == writtenKey)
                continue;
            const size_t at = s * names.keys.size() + k;
            FUZZ_CHECK(after[at] == before[at], "a write leaves every other key as it read");
        }
    }

    // A new key keeps its trailing blanks ("k =v"), but a later write of a
    // value with trailing blanks respells the line with the name as it reads
    // ("k=v "), as the Windows functions' rewrite does; only then may the
    // bytes change.
    const std::optional<std::string> bytes = FileBytes(fs);
    FUZZ_CHECK(file.WriteItem(section, key, value), "a repeated write succeeds");
    if (!IsValueBlank(key.back()))
        FUZZ_CHECK(FileBytes(fs) == bytes, "writing the value a key has changes no byte");
    return after;
}

// A write that must change the file ("x" before a value always reads
// differently) but whose replacement fails, or that finds the file
// unreadable, reports failure and leaves every byte as it was.
void CheckFailedWrites(DataFile& file, MemoryFileSystem& fs, TextView section, TextView key,
                       TextView value) {
    const std::optional<std::string> bytes = FileBytes(fs);
    const Text changed = "x" + Text(value);
    fs.FailReplaces(true);
    FUZZ_CHECK(!file.WriteItem(section, key, changed), "a failed replacement is reported");
    fs.FailReplaces(false);
    FUZZ_CHECK(FileBytes(fs) == bytes, "a failed replacement changes no byte");

    fs.SetUnreadable(kPath);
    FUZZ_CHECK(!file.WriteItem(section, key, changed), "an unreadable file is not replaced");
    FUZZ_CHECK(file.ReadItem(section, key).empty(), "an unreadable file reads as empty");
    FUZZ_CHECK(file.TakeSnapshot().ReadItem(section, key).empty(),
               "an unreadable file gives an empty snapshot");
    fs.SetUnreadable(kPath, false);
    FUZZ_CHECK(FileBytes(fs) == bytes, "an unreadable file keeps its bytes");
}

void CheckBatch(TextView input, const Names& names) {
    const Text& section = names.sections[names.sections.size() - 1];
    std::vector<DataFile::Item> items;
    for (size_t i = 0; i < names.lines.size(); ++i)
        items.push_back({names.lines[i], names.values[(i + 1) % names.values.size()]});
    // A value with a line break: it becomes a line of its own.
    items.push_back({names.keys.back(), names.values.front() + "\r\n" + names.values.back()});

    MemoryFileSystem batchFs, singleFs;
    if (!input.empty()) {
        batchFs.SetFile(kPath, input);
        singleFs.SetFile(kPath, input);
    }
    DataFile batch(batchFs, kPath), single(singleFs, kPath);
    FUZZ_CHECK(batch.WriteItems(section, items), "a batch in memory succeeds");
    FUZZ_CHECK(batchFs.ReplaceCount() <= 1, "a batch replaces the file at most once");
    for (const DataFile::Item& item : items)
        FUZZ_CHECK(single.WriteItem(section, item.key, item.value), "a write in memory succeeds");
    FUZZ_CHECK(FileBytes(batchFs) == FileBytes(singleFs),
               "a batch writes the bytes of its writes one at a time");

    // Writes, then removals of every other name and of a name just written.
    std::vector<Text> removed;
    for (size_t i = 0; i < names.keys.size(); i += 2) removed.push_back(names.keys[i]);
    removed.push_back(items.front().key);
    MemoryFileSystem mixedFs, oneByOneFs;
    if (!input.empty()) {
        mixedFs.SetFile(kPath, input);
        oneByOneFs.SetFile(kPath, input);
    }
    DataFile mixed(mixedFs, kPath), oneByOne(oneByOneFs, kPath);
    FUZZ_CHECK(mixed.WriteSections({{section, items.size(),
                                     [&items](size_t i, Text& key, Text& value) {
                                         key = items[i].key;
                                         value = items[i].value;
                                     },
                                     removed}}),
               "a batch with removals in memory succeeds");
    FUZZ_CHECK(mixedFs.ReplaceCount() <= 1, "a batch with removals replaces the file at most once");
    for (const DataFile::Item& item : items)
        FUZZ_CHECK(oneByOne.WriteItem(section, item.key, item.value), "a write in memory succeeds");
    for (const Text& key : removed)
        FUZZ_CHECK(oneByOne.RemoveItem(section, key), "a removal in memory succeeds");
    FUZZ_CHECK(FileBytes(mixedFs) == FileBytes(oneByOneFs),
               "a batch with removals writes the bytes of its operations one at a time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TextView input(reinterpret_cast<const char*>(data), size);
    MemoryFileSystem fs;
    // An empty input stands for a data file that does not exist yet.
    if (size > 0)
        fs.SetFile(kPath, input);
    DataFile file(fs, kPath);
    const Names names = NamesOf(input);

    Reads reads = CheckReads(file, names);
    // A file with a byte-order mark is decoded to GBK and written back whole
    // in its own encoding, or not at all when it does not decode exactly
    // (store/datafile/FileEncoding, tested on its own): the byte-level properties of
    // the writes below are those of a GBK file.
    if (hetian::DecodeFile(std::string(input)).encoding != hetian::FileEncoding::Gbk)
        return 0;
    // Write under the input's own names and under one it surely lacks,
    // taking each value from another line of the input.
    std::vector<Text> writeKeys(names.keys.begin(),
                                names.keys.begin() + std::min(names.keys.size(), kMaxWrites - 1));
    writeKeys.push_back("fuzz-new-key");
    for (size_t w = 0; w < writeKeys.size(); ++w) {
        const Text& section = names.sections[w % names.sections.size()];
        const Text& key = writeKeys[w];
        if (!IsWritableSection(section) || !IsWritableKey(key))
            continue;
        const Text& value = names.values[(w + 1) % names.values.size()];
        reads = CheckWrite(file, fs, names, reads, section, key, value);
        // Failures behave alike in any state; once per input is enough.
        if (w + 1 == writeKeys.size())
            CheckFailedWrites(file, fs, section, key, value);
    }
    CheckBatch(input, names);
    return 0;
}
