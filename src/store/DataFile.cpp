// DataFile: reads and writes of 数据.ini through the file layer, each one
// whole under the object's lock.
#include "store/DataFile.h"

#include <optional>
#include <string>
#include <utility>

#include "store/ProfileEditor.h"
#include "store/ProfileIndex.h"
#include "store/ProfileLines.h"
#include "store/ProfileText.h"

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

}  // namespace

struct DataFile::Snapshot::Impl {
    explicit Impl(std::string bytes) : index(std::move(bytes)) {}
    profile::ProfileIndex index;
};

DataFile::DataFile(FileSystem& fs, std::filesystem::path path)
    : fs_(fs), path_(SkipLeadingControlChars(path)) {}

Text DataFile::ReadItem(TextView section, TextView key) const {
    const TextView sectionName = MatchName(section);
    const TextView keyName = MatchName(key);
    if (sectionName.empty() || keyName.empty() || path_.empty())
        return {};
    std::lock_guard<std::mutex> lock(mutex_);
    std::string bytes;
    if (fs_.ReadAll(path_, bytes) != ReadResult::Ok)
        return {};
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
    if (path_.empty())
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    std::string bytes;
    const ReadResult read = fs_.ReadAll(path_, bytes);
    if (read == ReadResult::Failed)
        return false;
    if (read == ReadResult::Missing)
        bytes.clear();
    profile::ProfileEditor editor(bytes, MatchName(section));
    Text key;
    Text value;
    for (size_t i = 0; i < count; ++i) {
        key.clear();
        value.clear();
        item(i, key, value);
        editor.Write(profile::SkipLeadingControls(key), value);
    }
    if (!editor.Changed())
        return true;
    // The new file is written in pieces, never joined: a save of a large
    // ledger holds the old bytes and the new lines, not a third copy.
    const std::vector<std::string_view> pieces = editor.Pieces();
    // Rewriting a line with the bytes it had is no change either.
    if (read == ReadResult::Ok && SameBytes(pieces, bytes))
        return true;
    return fs_.ReplaceAtomicallyInPieces(path_, pieces);
}

DataFile::Snapshot DataFile::TakeSnapshot() const {
    std::string bytes;
    if (!path_.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fs_.ReadAll(path_, bytes) != ReadResult::Ok)
            bytes.clear();
    }
    return Snapshot(std::make_shared<const Snapshot::Impl>(std::move(bytes)));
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
