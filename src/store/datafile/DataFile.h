// DataFile: our own engine for the Windows private-profile (INI) layout, used
// for 数据.ini. It reads and writes the same bytes as the Windows functions
// (CR LF lines, ASCII-only case folding that never folds a GBK second byte,
// trimmed values, one pair of quotes removed, new keys appended at the end of
// their section, values replaced in place), but it keeps every other line
// byte for byte, reads whole values however long, and passes bad GBK bytes
// through. Every write replaces the file atomically. A file with a UTF-16LE or
// UTF-8 byte-order mark is read as GBK and written back in its own encoding
// (FileEncoding.h); one whose bytes could not be read, or could not be held
// exactly once decoded, is never written. A write that would make a GBK file
// begin with a byte-order mark (it would then be read as another encoding)
// fails and changes nothing.
//
// Every operation is whole with respect to the others on the same object (one
// lock): a write reads the file, changes it and replaces it as one step.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Text.h"
#include "store/datafile/FileEncoding.h"
#include "store/files/FileSystem.h"

namespace hetian {

class DataFile {
  public:
    // The path's leading characters of code 0x20 and below are skipped, as
    // the program's reads and writes have always done.
    DataFile(FileSystem& fs, std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }

    // From now on every write returns false without touching the file (a run
    // opened read-only).
    void SetReadOnly() { readOnly_ = true; }
    bool ReadOnly() const { return readOnly_; }
    // While held, every write returns false without touching the file, as in
    // a read-only run. The program holds its data file's writes from its
    // start until this run has read the file (or found none): a write made
    // before then, however it is reached, would replace rows it never saw.
    void HoldWrites(bool hold) { writesHeld_ = hold; }

    // The stored value of the key: trimmed of blanks, tabs, VT and FF at both
    // ends, one matching pair of quotes removed. The empty text when the file,
    // the section or the key does not exist, or the file cannot be read (a
    // marked file GBK cannot hold exactly reads as it decodes, as its
    // snapshot does). Leading bytes of 0x20 and below
    // are skipped in the section and the key; if either is then empty, the
    // file is not read and the result is empty.
    Text ReadItem(TextView section, TextView key) const;

    // Stores the value under the key, creating the file, section and key as
    // needed. False when the file could not be read or replaced; the file is
    // then unchanged.
    bool WriteItem(TextView section, TextView key, TextView value);

    struct Item {
        Text key;
        Text value;
    };
    // Several writes in one step: the same resulting bytes as writing the
    // items one at a time in this order, with a single file replacement.
    bool WriteItems(TextView section, const std::vector<Item>& items);
    // The same for items made one at a time, while the file is being
    // changed: item(i, key, value) gives the i-th of `count` items (key and
    // value come cleared). Only the item at hand is held, so a save of
    // 100,000 rows keeps no second copy of its lines.
    using ItemSource = std::function<void(size_t index, Text& key, Text& value)>;
    bool WriteItems(TextView section, size_t count, const ItemSource& item);
    // Writes into several sections, in order, in one replacement of the file.
    // After a section's items, the keys in `removed` leave it, as removals
    // one after the other would (ProfileEditor::Remove: the key's line goes;
    // one that hides a later line of its name is emptied instead).
    struct SectionItems {
        Text section;
        size_t count;
        ItemSource item;
        std::vector<Text> removed = {};
    };
    bool WriteSections(const std::vector<SectionItems>& sections);
    // The key's line removed from the section; true when the file holds no
    // such line afterwards (also when it never did).
    bool RemoveItem(TextView section, TextView key);

    // The program's own items besides the rows (the totals, the skin
    // number, the layout): what the file last held under each (from the
    // last snapshot, then every write since) goes back into the file in the
    // first write that finds it gone, deleted while the program runs, in
    // the same replacement as that write. Declared before the first
    // snapshot is taken.
    void KeepAcrossDeletion(TextView section, const std::vector<Text>& keys);

    // The file parsed once, for many reads (the load at start-up). Each read
    // gives what ReadItem would have given when the snapshot was taken.
    class Snapshot {
      public:
        Text ReadItem(TextView section, TextView key) const;
        // The numbers r in 1..maxRow, ascending and each once, for which the
        // section has a key that reads as IntToText(r) (so ReadItem of that
        // key finds something). Lets a loader visit only keys that exist.
        std::vector<int32_t> RowNumbers(TextView section, int32_t maxRow) const;
        // The file's bytes as parsed (decoded to GBK).
        std::string_view Bytes() const;

        // How the read went: Missing is a new, empty ledger; Failed comes
        // with the reason in Failure(), and the snapshot is then empty, but
        // for a marked file GBK cannot hold exactly: it holds what that file
        // decodes to (FileEncoding.h), for a run that never writes.
        ReadResult Read() const;
        const std::string& Failure() const;
        // For a failed read: whether reading again may give the bytes (the
        // file layer failed). A file that decodes inexactly or is too big to
        // hold fails again however often it is read.
        bool ReadAgainMayHelp() const;

        struct Impl;
        explicit Snapshot(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

      private:
        std::shared_ptr<const Impl> impl_;
    };
    Snapshot TakeSnapshot() const;

  private:
    // The file read and decoded; Failed also for a file that decodes to
    // something that would not encode back to its bytes (gbk then holds
    // what it decodes to; for every other failure it is empty).
    // `again` (if given): false when reading again cannot help.
    ReadResult ReadDecoded(std::string& gbk, FileEncoding& encoding, std::string* why,
                           bool* again) const;

    // One item kept across a deletion, and its value in the form a write
    // takes (a read of it gives what the file held); held: the file holds
    // the key.
    struct KeptItem {
        Text section;
        Text key;
        bool held = false;
        Text value;
    };
    // The write, under the lock; `kept` is updated with what it writes.
    bool WriteSectionsLocked(const std::vector<SectionItems>& sections,
                             std::vector<KeptItem>& kept);

    FileSystem& fs_;
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    mutable std::vector<KeptItem> keptAcrossDeletion_;  // under mutex_
    std::atomic<bool> readOnly_{false};
    std::atomic<bool> writesHeld_{false};
};

}  // namespace hetian
