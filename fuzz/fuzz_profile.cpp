// Fuzzes DataFile, our private-profile engine, on arbitrary file bytes held
// in memory: its reads and its single writes (a batch against its writes one
// at a time is fuzz_profile_batch). The input is the file. Section and key
// names are taken from its own lines (ProfileInput.h). For the file and for
// every state after a write:
//  - a snapshot reads every name; in the file as given and after one of the
//    writes (picked by the input's hash), up to kDirectReads of the names
//    also read with DataFile::ReadItem and read the same (see DirectReads);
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
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "OneFileSystem.h"
#include "ProfileInput.h"
#include "core/Conversions.h"
#include "store/datafile/DataFile.h"
#include "store/datafile/FileEncoding.h"

namespace {

using hetian::DataFile;
using hetian::Text;
using hetian::TextView;
using namespace hetian::fuzz;

constexpr size_t kMaxWrites = 4;    // writes per input
constexpr size_t kDirectReads = 4;  // names read directly in a state that does (DirectReads)
constexpr int32_t kRowsProbed = 40;

// Which (section, key) pairs of a state are also read with DataFile::ReadItem
// and compared with the snapshot's reads. A direct read scans the file:
// reading all of up to 3 x 32 names in each of five states took two thirds of
// the target's time on a file of 130 KB and a third on one of 650 bytes. So
// the file as given and one state after a write (picked by
// the input's hash) read up to kDirectReads pairs directly: all of them when
// there are no more, else every stride-th (stride: pairs / kDirectReads
// rounded up, 24 at most) from an offset taken from the hash. Why that still
// finds a fault: the names come from the input's own lines, and a mutation
// that keeps a failing name and its line but changes any other byte gets
// another hash, so each pair of a failing input is read directly in about
// one of every `stride` such mutants (and a file after a write is a file the
// fuzzer may give as it is). The snapshot's reads are checked for every pair
// in every state, against the values written and the reads before a write.
class DirectReads {
  public:
    static DirectReads None() { return DirectReads(); }
    DirectReads(size_t pairs, uint64_t hash)
        : stride_(pairs <= kDirectReads ? 1 : (pairs + kDirectReads - 1) / kDirectReads),
          offset_(static_cast<size_t>(hash % stride_)) {}
    bool Read(size_t pair) const { return stride_ != 0 && pair % stride_ == offset_; }
    bool Any() const { return stride_ != 0; }

  private:
    DirectReads() = default;
    size_t stride_ = 0;
    size_t offset_ = 0;
};

using Reads = std::vector<Text>;  // sections x keys, row-major

Reads CheckReads(const DataFile& file, const DataFile::Snapshot& snapshot, const Names& names,
                 const DirectReads& direct) {
    // The deep checks: direct reads, and row keys read one by one.
    const bool deep = direct.Any();
    Reads reads;
    reads.reserve(names.sections.size() * names.keys.size());
    for (const Text& section : names.sections) {
        for (const Text& key : names.keys) {
            Text read = snapshot.ReadItem(section, key);
            if (direct.Read(reads.size()))
                FUZZ_CHECK(file.ReadItem(section, key) == read,
                           "a snapshot reads what ReadItem reads");
            reads.push_back(std::move(read));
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
        for (int32_t r = 1; deep && r <= kRowsProbed; ++r) {
            if (std::binary_search(some.begin(), some.end(), r))
                continue;  // listed: nothing to show
            FUZZ_CHECK(snapshot.ReadItem(section, hetian::IntToText(r)).empty(),
                       "a row key that reads as something is listed");
        }
        FUZZ_CHECK(snapshot.RowNumbers(section, 0).empty(), "a limit of 0 lists no row");
    }
    return reads;
}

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

// Returns the reads after the write.
Reads CheckWrite(DataFile& file, OneFileSystem& fs, const Names& names, const Reads& before,
                 const DirectReads& direct, TextView section, TextView key, TextView value) {
    const std::string old = fs.File().value_or("");
    FUZZ_CHECK(file.WriteItem(section, key, value), "a write to memory succeeds");
    FUZZ_CHECK(ChangesAtMostOneLine(old, fs.File().value_or("")),
               "a write keeps every other line byte for byte");
    const Text expected = ExpectedRead(value);
    FUZZ_CHECK(file.ReadItem(section, key) == expected,
               "a written key reads as its value, trimmed and unquoted");
    const DataFile::Snapshot snapshot = file.TakeSnapshot();
    FUZZ_CHECK(snapshot.ReadItem(section, key) == expected,
               "a snapshot reads a written key as its value");

    const Reads after = CheckReads(file, snapshot, names, direct);
    const Text writtenKey = LooseName(key);
    std::vector<bool> sameKey(names.keys.size());
    for (size_t k = 0; k < names.keys.size(); ++k)
        sameKey[k] = LooseName(names.keys[k]) == writtenKey;
    const Text writtenSection = LooseName(section);
    for (size_t s = 0; s < names.sections.size(); ++s) {
        const bool sameSection = LooseName(names.sections[s]) == writtenSection;
        for (size_t k = 0; k < names.keys.size(); ++k) {
            if (sameSection && sameKey[k])
                continue;
            const size_t at = s * names.keys.size() + k;
            FUZZ_CHECK(after[at] == before[at], "a write leaves every other key as it read");
        }
    }

    // A new key keeps its trailing blanks ("k =v"), but a later write of a
    // value with trailing blanks respells the line with the name as it reads
    // ("k=v "), as the Windows functions' rewrite does; only then may the
    // bytes change.
    const std::optional<std::string> bytes = fs.File();
    FUZZ_CHECK(file.WriteItem(section, key, value), "a repeated write succeeds");
    if (!IsValueBlank(key.back()))
        FUZZ_CHECK(fs.File() == bytes, "writing the value a key has changes no byte");
    return after;
}

// A write that must change the file ("x" before a value always reads
// differently) but whose replacement fails, or that finds the file
// unreadable, reports failure and leaves every byte as it was.
void CheckFailedWrites(DataFile& file, OneFileSystem& fs, TextView section, TextView key,
                       TextView value) {
    const std::optional<std::string> bytes = fs.File();
    const Text changed = "x" + Text(value);
    fs.FailReplaces(true);
    FUZZ_CHECK(!file.WriteItem(section, key, changed), "a failed replacement is reported");
    fs.FailReplaces(false);
    FUZZ_CHECK(fs.File() == bytes, "a failed replacement changes no byte");

    fs.SetUnreadable(true);
    FUZZ_CHECK(!file.WriteItem(section, key, changed), "an unreadable file is not replaced");
    FUZZ_CHECK(file.ReadItem(section, key).empty(), "an unreadable file reads as empty");
    FUZZ_CHECK(file.TakeSnapshot().ReadItem(section, key).empty(),
               "an unreadable file gives an empty snapshot");
    fs.SetUnreadable(false);
    FUZZ_CHECK(fs.File() == bytes, "an unreadable file keeps its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TextView input(reinterpret_cast<const char*>(data), size);
    OneFileSystem fs(kPath);
    // An empty input stands for a data file that does not exist yet.
    if (size > 0)
        fs.SetFile(input);
    DataFile file(fs, kPath);
    const Names names = NamesOf(input);
    const uint64_t hash = HashOf(input);
    const DirectReads direct(names.sections.size() * names.keys.size(), hash);

    Reads reads = CheckReads(file, file.TakeSnapshot(), names, direct);
    // A file with a byte-order mark is decoded to GBK and written back whole
    // in its own encoding, or not at all when it does not decode exactly
    // (store/datafile/FileEncoding, tested on its own): the byte-level
    // properties of the writes below are those of a GBK file.
    if (hetian::DecodeFile(std::string(input)).encoding != hetian::FileEncoding::Gbk)
        return 0;
    // Write under the input's own names and under one it surely lacks,
    // taking each value from another line of the input.
    std::vector<Text> writeKeys(names.keys.begin(),
                                names.keys.begin() + std::min(names.keys.size(), kMaxWrites - 1));
    writeKeys.push_back("fuzz-new-key");
    const size_t directAfter = static_cast<size_t>((hash >> 32) % writeKeys.size());
    for (size_t w = 0; w < writeKeys.size(); ++w) {
        const Text& section = names.sections[w % names.sections.size()];
        const Text& key = writeKeys[w];
        if (!IsWritableSection(section) || !IsWritableKey(key))
            continue;
        const Text& value = names.values[(w + 1) % names.values.size()];
        reads = CheckWrite(file, fs, names, reads, w == directAfter ? direct : DirectReads::None(),
                           section, key, value);
        // Failures behave alike in any state; once per input is enough.
        if (w + 1 == writeKeys.size())
            CheckFailedWrites(file, fs, section, key, value);
    }
    return 0;
}
