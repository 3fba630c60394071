// Loading and saving the grid.
#include "store/loadsave/GridStore.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "core/Texts.h"
#include "store/datafile/KeptLines.h"
#include "store/datafile/ProfileLines.h"
#include "store/datafile/RowLine.h"

namespace hetian {

namespace {

// A stored row line split into its 19 fields, or false.
bool SplitRow(TextView line, std::vector<TextView>& fields) {
    SplitRowLine(line, fields);
    return fields.size() == static_cast<size_t>(kRowLineFields);
}

void AddRow(std::vector<RecordGrid::RowBuilder>& rows, TextView key, TextView line,
            const std::vector<TextView>& fields) {
    RecordGrid::RowBuilder& row = rows.emplace_back();
    row.Reserve(key.size() + line.size());
    row.Add(key);
    for (TextView field : fields) row.Add(field);
}

// The value a read of a kept line's own key would give: what follows the
// first "=", trimmed and unquoted, as the loader reads a row line. Only a
// line whose key is a row number counts: a value kept by an older version
// (the value alone, no key) may hold "=" too, and must stay kept.
bool RowValueOfLine(std::string_view line, Text& value) {
    const profile::LineMeaning meaning = profile::Classify(line);
    if (meaning.kind != profile::LineKind::Entry || !meaning.hasValue || meaning.name.empty() ||
        meaning.name.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    value = Text(profile::Unquote(meaning.raw));
    return true;
}

}  // namespace

Text ReadRowCountText(const DataFile::Snapshot& stored) {
    return stored.ReadItem(texts::kSection, texts::kKeyCount);
}

LoadedRows LoadRows(DataFile::Snapshot stored, TextView countText, RecordGrid& grid, DataFile& file,
                    KeptRowsWork* work) {
    LoadedRows result;
    KeptRowsWork local;
    KeptRowsWork& kept = work ? *work : local;
    const int32_t count = TextToInt(countText);
    constexpr int32_t kAll = std::numeric_limits<int32_t>::max();
    std::vector<RecordGrid::RowBuilder> rows;
    std::vector<int32_t> toKeep;  // row keys whose lines are kept
    std::vector<TextView> fields;
    for (int32_t r : stored.RowNumbers(texts::kSection, kAll)) {
        kept.rowKeysOnDisk.push_back(r);
        const Text key = IntToText(r);
        const Text line = stored.ReadItem(texts::kSection, key);
        // An empty value gives no fields and holds nothing worth keeping.
        if (r <= count && SplitRow(line, fields)) {
            AddRow(rows, key, line, fields);
        } else if (!line.empty()) {
            toKeep.push_back(r);
            ++(r <= count ? result.skipped : result.beyond);
        } else if (r <= count) {
            ++result.skipped;
        }
    }
    result.loaded = static_cast<int>(rows.size());

    // The kept section as it is: what it holds already (so nothing is kept
    // twice), and lines in it that now read as whole rows.
    std::unordered_multiset<std::string> alreadyKept;
    int32_t last = 0;
    Text value;
    for (int32_t n : stored.RowNumbers(texts::kKeptRowsSection, kAll)) {
        last = std::max(last, n);
        const Text key = IntToText(n);
        const Text stored_value = stored.ReadItem(texts::kKeptRowsSection, key);
        if (stored_value.empty())
            continue;
        std::string line = DecodeKeptLine(stored_value);
        if (RowValueOfLine(line, value) && SplitRow(value, fields)) {
            const Text number = IntToText(static_cast<int32_t>(grid.RowCount() + rows.size() + 1));
            AddRow(rows, number, value, fields);
            kept.toClear.push_back(key);
            ++result.fromKept;
        }
        alreadyKept.insert(std::move(line));
    }
    grid.AppendRows(std::move(rows));

    // The lines to add, copied out one after the other (they are escaped
    // only while the file is being changed), so that the snapshot can go
    // before the write: the write reads the file again, and a file of lines
    // that are all kept would otherwise be held three times.
    std::string adding;
    std::vector<size_t> ends;  // where each line ends in `adding`
    {
        std::vector<RawRowLine> lines = FindRowLines(stored.Bytes(), texts::kSection, toKeep);
        std::vector<int32_t>().swap(toKeep);
        size_t size = 0;
        for (RawRowLine& raw : lines) {
            const auto same = alreadyKept.find(std::string(raw.line));
            if (same != alreadyKept.end()) {
                alreadyKept.erase(same);
                raw.line = {};  // kept already
                continue;
            }
            size += raw.line.size();
            ends.push_back(size);
        }
        adding.reserve(size);
        for (const RawRowLine& raw : lines) {
            adding.append(raw.line);  // empty for a line kept already
        }
    }
    alreadyKept.clear();
    stored = DataFile::Snapshot(nullptr);  // freed unless the caller holds it too
    const int32_t first = last + 1;
    const auto item = [&adding, &ends, first](size_t i, Text& key, Text& value) {
        key = IntToText(first + static_cast<int32_t>(i));
        const size_t begin = i == 0 ? 0 : ends[i - 1];
        value = EncodeKeptLine(std::string_view(adding).substr(begin, ends[i] - begin));
    };
    result.newlyKept = static_cast<int>(ends.size());
    if (!ends.empty() && !file.WriteItems(texts::kKeptRowsSection, ends.size(), item)) {
        result.keptStored = false;
        kept.toKeep.reserve(kept.toKeep.size() + ends.size());
        for (size_t i = 0; i < ends.size(); ++i) {
            DataFile::Item& added = kept.toKeep.emplace_back();
            item(i, added.key, added.value);
        }
    }
    return result;
}

StoredTotals LoadTotals(const DataFile::Snapshot& stored) {
    return StoredTotals{stored.ReadItem(texts::kSection, texts::kKeyIncome),
                        stored.ReadItem(texts::kSection, texts::kKeyExpense),
                        stored.ReadItem(texts::kSection, texts::kKeyNetProfit)};
}

bool StoreTotals(DataFile& file, const StoredTotals& totals) {
    return file.WriteItems(texts::kSection, {{texts::kKeyIncome, totals.income},
                                             {texts::kKeyExpense, totals.expense},
                                             {texts::kKeyNetProfit, totals.netProfit}});
}

void KeepTotalsAcrossDeletion(DataFile& file) {
    file.KeepAcrossDeletion(texts::kSection,
                            {texts::kKeyIncome, texts::kKeyExpense, texts::kKeyNetProfit});
}

bool GridSaver::SaveGrid() {
    std::lock_guard<std::mutex> one_at_a_time(saving_);
    // The row count is read twice, as the save always has: once for "总数"
    // and once to bound the rows, so a row appended in between is written
    // beyond the stored count (and counted by the next save).
    const int count = grid_.RowCount();
    const int rows = grid_.RowCount();
    // Row keys beyond the rows written leave the file: their lines are kept
    // (or loaded) already, in the file or in this same replacement, so the
    // section ends as a save of this many rows into a new file would.
    std::vector<Text> beyond;
    for (int32_t r = rows + 1; r <= kept_.rowsWritten; ++r) beyond.push_back(IntToText(r));
    for (auto it = std::upper_bound(kept_.rowKeysOnDisk.begin(), kept_.rowKeysOnDisk.end(),
                                    std::max(rows, kept_.rowsWritten));
         it != kept_.rowKeysOnDisk.end(); ++it)
        beyond.push_back(IntToText(*it));
    std::vector<DataFile::SectionItems> sections;
    const size_t keptItems = kept_.toClear.size() + kept_.toKeep.size();
    if (keptItems > 0) {
        sections.push_back(
            {texts::kKeptRowsSection, keptItems, [this](size_t i, Text& key, Text& value) {
                 if (i < kept_.toClear.size()) {
                     key = kept_.toClear[i];
                     return;
                 }
                 const DataFile::Item& item = kept_.toKeep[i - kept_.toClear.size()];
                 key = item.key;
                 value = item.value;
             }});
    }
    // Each row's line is made while the file is being changed, straight from
    // the grid: cells 1 to 19, each followed by "|".
    sections.push_back({texts::kSection, static_cast<size_t>(rows) + 1,
                        [&](size_t i, Text& key, Text& value) {
                            if (i == 0) {
                                key = texts::kKeyCount;
                                value = IntToText(static_cast<int32_t>(count));
                                return;
                            }
                            key = IntToText(static_cast<int32_t>(i));
                            grid_.AppendJoinedCells(static_cast<int>(i - 1), 1, '|', value);
                        },
                        std::move(beyond)});
    if (!file_.WriteSections(sections))
        return false;
    kept_ = KeptRowsWork{};
    kept_.rowsWritten = rows;
    return true;
}

}  // namespace hetian
