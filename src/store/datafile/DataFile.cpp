// DataFile: reads and writes of 数据.ini through the file layer, each one
// whole under the object's lock.
#include "store/datafile/DataFile.h"

#include <optional>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Texts.h"
#include "store/datafile/ProfileEditor.h"
#include "store/datafile/ProfileIndex.h"
#include "store/datafile/ProfileLines.h"
#include "store/datafile/ProfileText.h"

namespace hetian {

namespace {

// True when the pieces, one after the other, are exactly `bytes`.
bool SameBytes(const std::vector<std::string_view>& pieces, std::string_view bytes) {
    size_t at = 0;
    for (std::string_view piece : pieces) {
        if (piece.size() > bytes.size() - at || bytes.compare(at, piece.size(), piece) != 0)
            return false;
        at += piece.size();
    }
    return at == bytes.size();
}

// A GBK file must not come to begin with a byte-order mark (a new key at the
// very top spelled so, say): it would then be read as UTF-8 or UTF-16 text,
// and most GBK bytes are neither, so the file could no longer be read at all.
// A write that would make such a file fails and changes nothing.
bool BeginsWithAMark(const std::vector<std::string_view>& pieces) {
    std::string head;
    for (size_t i = 0; i < pieces.size() && head.size() < kLongestByteOrderMark; ++i)
        head.append(pieces[i].substr(0, kLongestByteOrderMark - head.size()));
    return StartsWithByteOrderMark(head);
}

// The same for bytes made while they are written: the source fails (and with
// it the replacement, which then leaves the file as it was) once they begin
// with a mark.
PieceSource RefusingAMark(const PieceSource& source) {
    return [&source](const PieceSink& sink) {
        std::string head;
        const bool made = source([&](std::string_view piece) {
            if (head.size() < kLongestByteOrderMark) {
                head.append(piece.substr(0, kLongestByteOrderMark - head.size()));
                if (head.size() == kLongestByteOrderMark && StartsWithByteOrderMark(head))
                    return false;
            }
            return sink(piece);
        });
        return made && !StartsWithByteOrderMark(head);
    };
}

std::filesystem::path SkipLeadingControlChars(const std::filesystem::path& path) {
    const auto& native = path.native();
    size_t begin = 0;
    while (begin < native.size() && static_cast<unsigned>(native[begin]) <= 0x20) ++begin;
    return std::filesystem::path(native.substr(begin));
}

// A section or key argument as it is matched: leading bytes of 0x20 and
// below skipped (the program's rule), trailing blanks trimmed (the format's).
TextView MatchName(TextView name) {
    return profile::TrimTrailingBlanks(profile::SkipLeadingControls(name));
}

// A value as a read gave it, in a form that a write stores so that a read
// gives it again: in quotes when a read would otherwise trim blanks or take
// quotes off it.
Text WrittenFormOf(TextView read) {
    auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    auto quote = [](char c) { return c == '"' || c == '\''; };
    if (!read.empty() && (trimmed(read.front()) || trimmed(read.back()) || quote(read.front()) ||
                          quote(read.back())))
        return "\"" + Text(read) + "\"";
    return Text(read);
}

}  // namespace

struct DataFile::Snapshot::Impl {
    Impl(std::string bytes, ReadResult read, std::string why, bool again)
        : index(std::move(bytes)), read(read), failure(std::move(why)), readAgainMayHelp(again) {}
    profile::ProfileIndex index;
    ReadResult read;
    std::string failure;
    bool readAgainMayHelp;
};

ReadResult DataFile::ReadDecoded(std::string& gbk, FileEncoding& encoding, std::string* why,
                                 bool* again) const {
    std::string bytes;
    const ReadResult read = fs_.ReadAll(path_, bytes);
    encoding = FileEncoding::Gbk;
    gbk.clear();
    if (again)
        *again = true;
    if (read != ReadResult::Ok) {
        if (why)
            *why = fs_.LastFailure();
        return read;
    }
    DecodedFile decoded = DecodeFile(std::move(bytes));
    if (!decoded.exact) {
        // Written back, such a file would lose what GBK cannot hold. What it
        // decodes to is still given: a read-only run shows it.
        if (why)
            *why = texts::kNotExactText;
        if (again)
            *again = false;
        gbk = std::move(decoded.gbk);
        return ReadResult::Failed;
    }
    encoding = decoded.encoding;
    gbk = std::move(decoded.gbk);
    return ReadResult::Ok;
}

DataFile::DataFile(FileSystem& fs, std::filesystem::path path)
    : fs_(fs), path_(SkipLeadingControlChars(path)) {}

Text DataFile::ReadItem(TextView section, TextView key) const {
    const TextView sectionName = MatchName(section);
    const TextView keyName = MatchName(key);
    if (sectionName.empty() || keyName.empty() || path_.empty())
        return {};
    std::lock_guard<std::mutex> lock(mutex_);
    std::string bytes;
    FileEncoding encoding;
    // A failed read gives no bytes, but for a marked file GBK cannot hold
    // exactly: it reads as it decodes, as its snapshot does.
    ReadDecoded(bytes, encoding, nullptr, nullptr);
    const std::optional<std::string_view> value = profile::FindValue(bytes, sectionName, keyName);
    return value ? Text(*value) : Text();
}

bool DataFile::WriteItem(TextView section, TextView key, TextView value) {
    return WriteItems(section, {Item{Text(key), Text(value)}});
}

bool DataFile::WriteItems(TextView section, const std::vector<Item>& items) {
    return WriteItems(section, items.size(), [&items](size_t i, Text& key, Text& value) {
        key = items[i].key;
        value = items[i].value;
    });
}

bool DataFile::WriteItems(TextView section, size_t count, const ItemSource& item) {
    return WriteSections({SectionItems{Text(section), count, item}});
}

bool DataFile::RemoveItem(TextView section, TextView key) {
    return WriteSections({SectionItems{Text(section), 0, nullptr, {Text(key)}}});
}

void DataFile::KeepAcrossDeletion(TextView section, const std::vector<Text>& keys) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Text& key : keys)
        keptAcrossDeletion_.push_back({Text(MatchName(section)), Text(MatchName(key)), false, {}});
}

bool DataFile::WriteSections(const std::vector<SectionItems>& sections) {
    if (path_.empty() || readOnly_ || writesHeld_)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<KeptItem> kept = keptAcrossDeletion_;
    if (!WriteSectionsLocked(sections, kept))
        return false;
    keptAcrossDeletion_ = std::move(kept);
    return true;
}

bool DataFile::WriteSectionsLocked(const std::vector<SectionItems>& asked,
                                   std::vector<KeptItem>& kept) {
    std::string bytes;
    FileEncoding encoding;
    // No write ever replaces a file whose bytes could not be read.
    const ReadResult read = ReadDecoded(bytes, encoding, nullptr, nullptr);
    if (read == ReadResult::Failed)
        return false;
    // Every write changes the file as it finds it. One that is gone (deleted
    // while the program runs) would otherwise be written back holding only
    // this write's items: what it held of the program's own items goes in
    // first.
    std::vector<SectionItems> whole;
    std::vector<std::shared_ptr<std::vector<Item>>> held;  // the items of `whole`
    if (read == ReadResult::Missing) {
        for (const KeptItem& item : kept) {
            if (!item.held)
                continue;
            if (whole.empty() || !profile::SameName(whole.back().section, item.section)) {
                auto items = std::make_shared<std::vector<Item>>();
                whole.push_back({item.section, 0, [items](size_t i, Text& key, Text& value) {
                                     key = (*items)[i].key;
                                     value = (*items)[i].value;
                                 }});
                held.push_back(items);
            }
            held.back()->push_back({item.key, item.value});
            whole.back().count = held.back()->size();
        }
        if (!whole.empty())
            whole.insert(whole.end(), asked.begin(), asked.end());
    }
    const std::vector<SectionItems>& sections = whole.empty() ? asked : whole;
    // Every section but the last is applied to a joined copy (they are the
    // small ones); the last is written in pieces, never joined: a save of a
    // large ledger holds the old bytes and the new lines, not a third copy.
    std::string edited;
    std::string_view current = bytes;
    bool changed = false;
    Text key;
    Text value;
    Text remadeKey;
    Text remadeValue;
    for (size_t s = 0; s < sections.size(); ++s) {
        const SectionItems& section = sections[s];
        const bool last = s + 1 == sections.size();
        profile::ProfileEditor editor(current, MatchName(section.section));
        // The kept items this section writes, noted as they go.
        std::vector<KeptItem*> watched;
        for (KeptItem& item : kept)
            if (profile::SameName(item.section, MatchName(section.section)))
                watched.push_back(&item);
        auto note = [&watched](TextView name, bool holds, TextView written) {
            const TextView matched = MatchName(name);
            for (KeptItem* item : watched) {
                if (profile::SameName(item->key, matched)) {
                    item->held = holds;
                    item->value = Text(written);
                }
            }
        };
        // The last section's changed lines are made again as they are
        // written, from the same item source, instead of being kept: a save
        // of 100,000 changed rows holds the old bytes, not also the new.
        if (last && section.count <= UINT32_MAX) {
            editor.SetRemake([&](uint32_t i) -> std::string_view {
                remadeKey.clear();
                remadeValue.clear();
                section.item(i, remadeKey, remadeValue);
                return remadeValue;
            });
        }
        for (size_t i = 0; i < section.count; ++i) {
            key.clear();
            value.clear();
            section.item(i, key, value);
            editor.WriteLater(profile::SkipLeadingControls(key), value, static_cast<uint32_t>(i));
            if (!watched.empty())
                note(key, true, value);
        }
        for (const Text& removed : section.removed) {
            editor.Remove(profile::SkipLeadingControls(removed));
            if (!watched.empty())
                note(removed, false, {});
        }
        changed = changed || editor.Changed();
        if (s + 1 < sections.size()) {
            if (editor.Changed()) {
                std::string next = editor.Result();
                edited.swap(next);
                current = edited;
            }
            continue;
        }
        if (!changed)
            return true;
        if (editor.HasDeferred()) {
            // At least one line differs from the file's: no same-bytes check.
            const PieceSource source = [&editor](const PieceSink& sink) {
                return editor.ForEachPiece(sink);
            };
            if (encoding == FileEncoding::Gbk) {
                // The bytes read are then the file's own, whole.
                const std::string_view whole = bytes;
                return fs_.Replace(path_, RefusingAMark(source),
                                   read == ReadResult::Ok ? &whole : nullptr);
            }
            std::string joined;
            if (!source([&joined](std::string_view piece) {
                    joined.append(piece);
                    return true;
                }))
                return false;
            return fs_.ReplaceAtomically(path_, EncodeFile(encoding, joined));
        }
        const std::vector<std::string_view> pieces =
            editor.Changed() ? editor.Pieces() : std::vector<std::string_view>{current};
        // Rewriting a line with the bytes it had is no change either.
        if (read == ReadResult::Ok && SameBytes(pieces, bytes))
            return true;
        if (encoding == FileEncoding::Gbk) {
            if (BeginsWithAMark(pieces))
                return false;
            // The bytes read are then the file's own, whole.
            const std::string_view whole = bytes;
            return fs_.ReplaceAtomicallyInPieces(path_, pieces,
                                                 read == ReadResult::Ok ? &whole : nullptr);
        }
        std::string joined;
        for (std::string_view piece : pieces) joined.append(piece);
        return fs_.ReplaceAtomically(path_, EncodeFile(encoding, joined));
    }
    return true;
}

DataFile::Snapshot DataFile::TakeSnapshot() const {
    std::string bytes;
    std::string why;
    bool again = true;
    ReadResult read = ReadResult::Missing;
    try {
        if (!path_.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            FileEncoding encoding;
            // A failed read gives no bytes, but for a marked file whose
            // text GBK cannot hold exactly: its decoded text is what a
            // read-only run shows (and no write ever uses it).
            read = ReadDecoded(bytes, encoding, &why, &again);
        }
        auto impl =
            std::make_shared<const Snapshot::Impl>(std::move(bytes), read, std::move(why), again);
        if (read == ReadResult::Ok) {
            // What the file holds now of the items kept across a deletion.
            std::lock_guard<std::mutex> lock(mutex_);
            for (KeptItem& item : keptAcrossDeletion_) {
                const std::optional<std::string_view> value =
                    impl->index.Find(item.section, item.key);
                item.held = value.has_value();
                item.value = value ? WrittenFormOf(*value) : Text();
            }
        }
        return Snapshot(std::move(impl));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // A file this process cannot hold in memory (read, decoded or indexed)
    // is one that could not be read: nothing may replace it.
    bytes = std::string();
    return Snapshot(std::make_shared<const Snapshot::Impl>(std::string(), ReadResult::Failed,
                                                           std::string(texts::kTooBigText), false));
}

std::string_view DataFile::Snapshot::Bytes() const {
    return impl_->index.Bytes();
}

ReadResult DataFile::Snapshot::Read() const {
    return impl_->read;
}

const std::string& DataFile::Snapshot::Failure() const {
    return impl_->failure;
}

bool DataFile::Snapshot::ReadAgainMayHelp() const {
    return impl_->readAgainMayHelp;
}

Text DataFile::Snapshot::ReadItem(TextView section, TextView key) const {
    const TextView sectionName = MatchName(section);
    const TextView keyName = MatchName(key);
    if (sectionName.empty() || keyName.empty())
        return {};
    const std::optional<std::string_view> value = impl_->index.Find(sectionName, keyName);
    return value ? Text(*value) : Text();
}

std::vector<int32_t> DataFile::Snapshot::RowNumbers(TextView section, int32_t maxRow) const {
    const TextView sectionName = MatchName(section);
    if (sectionName.empty())
        return {};
    return impl_->index.RowNumbers(sectionName, maxRow);
}

}  // namespace hetian
