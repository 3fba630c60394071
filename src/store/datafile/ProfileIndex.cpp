// The data file parsed once into every section's keys.
#include "store/datafile/ProfileIndex.h"

#include <algorithm>

#include "store/datafile/ProfileLines.h"

namespace hetian::profile {

namespace {

// The number whose decimal text ("%d", no sign, no leading zero) is name,
// if it is one and at least 1.
std::optional<int64_t> DecimalRowNumber(std::string_view name) {
    if (name.empty() || name.size() > 10 || name.front() == '0')
        return std::nullopt;
    int64_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

ProfileIndex::ProfileIndex(std::string bytes) : bytes_(std::move(bytes)) {
    // The part above the first header is the section "", always present; a
    // later "[]" repeats it. Lines of a repeated section are never reached.
    sections_.emplace_back();
    sectionByName_.Add(std::string_view(), 0);
    Keys* current = &sections_.front();
    // Every table grows as its keys come (doubling, so the work stays linear
    // in the file). Nothing is reserved ahead: sizing each section for the
    // lines left made memory grow with the square of a file of many sections.
    ForEachLine(bytes_, [&](const Line& line) {
        const LineMeaning meaning = Classify(line.text);
        if (meaning.kind == LineKind::Header) {
            if (!sectionByName_.Add(meaning.name, sections_.size())) {
                current = nullptr;
                return;
            }
            sections_.emplace_back();
            current = &sections_.back();
        } else if (meaning.kind == LineKind::Entry && current != nullptr) {
            current->Add(meaning.name, Entry{meaning.hasValue, Unquote(meaning.raw)});
        }
    });
}

const ProfileIndex::Keys* ProfileIndex::SectionKeys(std::string_view section) const {
    const size_t* index = sectionByName_.Find(section);
    return index == nullptr ? nullptr : &sections_[*index];
}

std::optional<std::string_view> ProfileIndex::Find(std::string_view section,
                                                   std::string_view key) const {
    const Keys* keys = SectionKeys(section);
    if (keys == nullptr)
        return std::nullopt;
    const Entry* entry = keys->Find(key);
    if (entry == nullptr || !entry->hasValue)
        return std::nullopt;
    return entry->value;
}

std::vector<int32_t> ProfileIndex::RowNumbers(std::string_view section, int32_t maxRow) const {
    std::vector<int32_t> rows;
    const Keys* keys = SectionKeys(section);
    if (keys == nullptr)
        return rows;
    // Each name is in the map once (the first entry of a name), so every
    // number comes at most once; a name without "=" cannot be read.
    for (const auto& [name, entry] : keys->Entries()) {
        if (!entry.hasValue)
            continue;
        const std::optional<int64_t> row = DecimalRowNumber(name);
        if (row && *row <= maxRow)
            rows.push_back(static_cast<int32_t>(*row));
    }
    // Rows are stored in order as a rule, which leaves nothing to sort.
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace hetian::profile
