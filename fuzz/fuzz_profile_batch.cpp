// Fuzzes DataFile's batch (WriteItems) against the same writes one at a time,
// on arbitrary file bytes held in memory. The input is the file; the items
// are the input's first lines taken whole as keys (line breaks, "=" and
// brackets in keys included), each with a value from another line, and one
// value with a line break in it (ProfileInput.h). The batch gives the same
// bytes as its writes one at a time and replaces the file at most once; it
// fails, changing nothing, exactly when one of those writes fails (as one
// that would make the file begin with a byte-order mark does, changing
// nothing either). So does a batch of writes and then removals
// (WriteSections) against WriteItem and RemoveItem calls.
// (Its own target: the single writes fuzz_profile checks cost as much again,
// and each input of both targets gets all of its target's checks.)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "OneFileSystem.h"
#include "ProfileInput.h"
#include "store/datafile/DataFile.h"
#include "store/datafile/FileEncoding.h"

namespace {

using hetian::DataFile;
using hetian::Text;
using hetian::TextView;
using namespace hetian::fuzz;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TextView input(reinterpret_cast<const char*>(data), size);
    // A file with a byte-order mark is written back whole in its own
    // encoding, or not at all when it does not decode exactly
    // (store/datafile/FileEncoding, tested on its own): the batch is checked
    // on GBK files, as fuzz_profile checks the single writes.
    if (hetian::DecodeFile(std::string(input)).encoding != hetian::FileEncoding::Gbk)
        return 0;
    const Names names = NamesOf(input);
    const Text& section = names.sections[names.sections.size() - 1];
    std::vector<DataFile::Item> items;
    for (size_t i = 0; i < names.lines.size(); ++i)
        items.push_back({names.lines[i], names.values[(i + 1) % names.values.size()]});
    // A value with a line break: it becomes a line of its own.
    items.push_back({names.keys.back(), names.values.front() + "\r\n" + names.values.back()});

    // An empty input stands for a data file that does not exist yet.
    OneFileSystem batchFs(kPath), singleFs(kPath);
    if (!input.empty()) {
        batchFs.SetFile(input);
        singleFs.SetFile(input);
    }
    DataFile batch(batchFs, kPath), single(singleFs, kPath);
    // A write that would make the file begin with a byte-order mark (a key
    // spelled so at the very top) fails and changes nothing, one at a time
    // or in a batch.
    bool singlesWritten = true;
    for (const DataFile::Item& item : items) {
        const std::optional<std::string> before = singleFs.File();
        if (!single.WriteItem(section, item.key, item.value)) {
            singlesWritten = false;
            FUZZ_CHECK(singleFs.File() == before, "a failed write changes no byte");
        }
    }
    const bool batchWritten = batch.WriteItems(section, items);
    FUZZ_CHECK(batchWritten == singlesWritten,
               "a batch fails exactly when one of its writes one at a time fails");
    FUZZ_CHECK(batchFs.ReplaceCount() <= 1, "a batch replaces the file at most once");
    if (batchWritten)
        FUZZ_CHECK(batchFs.File() == singleFs.File(),
                   "a batch writes the bytes of its writes one at a time");
    else
        FUZZ_CHECK(batchFs.File() == (input.empty() ? std::nullopt : std::optional(Text(input))),
                   "a failed batch changes no byte");
    if (!singlesWritten)
        return 0;

    // Writes, then removals of every other name and of a name just written.
    std::vector<Text> removed;
    for (size_t i = 0; i < names.keys.size(); i += 2) removed.push_back(names.keys[i]);
    removed.push_back(items.front().key);
    OneFileSystem mixedFs(kPath), oneByOneFs(kPath);
    if (!input.empty()) {
        mixedFs.SetFile(input);
        oneByOneFs.SetFile(input);
    }
    DataFile mixed(mixedFs, kPath), oneByOne(oneByOneFs, kPath);
    bool oneByOneWritten = true;
    for (const DataFile::Item& item : items)
        oneByOneWritten = oneByOne.WriteItem(section, item.key, item.value) && oneByOneWritten;
    for (const Text& key : removed)
        oneByOneWritten = oneByOne.RemoveItem(section, key) && oneByOneWritten;
    const bool mixedWritten = mixed.WriteSections({{section, items.size(),
                                                    [&items](size_t i, Text& key, Text& value) {
                                                        key = items[i].key;
                                                        value = items[i].value;
                                                    },
                                                    removed}});
    FUZZ_CHECK(mixedFs.ReplaceCount() <= 1, "a batch with removals replaces the file at most once");
    if (mixedWritten && oneByOneWritten)
        FUZZ_CHECK(mixedFs.File() == oneByOneFs.File(),
                   "a batch with removals writes the bytes of its operations one at a time");
    return 0;
}
