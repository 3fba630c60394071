// Loading and saving the grid.
#include "store/GridStore.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "core/Texts.h"
#include "store/RowLine.h"

namespace hetian {

namespace {

// Adds lines that could not be loaded to the kept-rows section, each under
// the next free number, leaving out lines that are kept there already.
void KeepSkippedLines(const DataFile::Snapshot& stored, const std::vector<Text>& lines,
                      DataFile& file) {
    if (lines.empty())
        return;
    std::unordered_set<Text> kept;
    int32_t last = 0;
    for (int32_t n :
         stored.RowNumbers(texts::kKeptRowsSection, std::numeric_limits<int32_t>::max())) {
        kept.insert(stored.ReadItem(texts::kKeptRowsSection, IntToText(n)));
        last = std::max(last, n);
    }
    std::vector<DataFile::Item> items;
    for (const Text& line : lines) {
        if (!kept.insert(line).second)
            continue;
        items.push_back({IntToText(++last), line});
    }
    if (!items.empty())
        file.WriteItems(texts::kKeptRowsSection, items);
}

}  // namespace

Text ReadRowCountText(const DataFile::Snapshot& stored) {
    return stored.ReadItem(texts::kSection, texts::kKeyCount);
}

LoadedRows LoadRows(const DataFile::Snapshot& stored, TextView countText, RecordGrid& grid,
                    DataFile& file) {
    LoadedRows result;
    const int32_t count = TextToInt(countText);
    if (count <= 0)
        return result;
    std::vector<RecordGrid::RowBuilder> rows;
    std::vector<Text> skippedLines;
    std::vector<TextView> fields;
    for (int32_t r : stored.RowNumbers(texts::kSection, count)) {
        const Text key = IntToText(r);
        Text line = stored.ReadItem(texts::kSection, key);
        SplitRowLine(line, fields);
        if (fields.size() != static_cast<size_t>(kRowLineFields)) {
            // An empty value gives no fields and holds nothing worth keeping.
            if (!line.empty())
                skippedLines.push_back(std::move(line));
            ++result.skipped;
            continue;
        }
        RecordGrid::RowBuilder& row = rows.emplace_back();
        row.Reserve(key.size() + line.size());
        row.Add(key);
        for (TextView field : fields) row.Add(field);
    }
    result.loaded = static_cast<int>(rows.size());
    grid.AppendRows(std::move(rows));
    KeepSkippedLines(stored, skippedLines, file);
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

bool GridSaver::SaveGrid() {
    std::lock_guard<std::mutex> one_at_a_time(saving_);
    // The row count is read twice, as the save always has: once for "总数"
    // and once to bound the rows, so a row appended in between is written
    // beyond the stored count (and counted by the next save).
    const int count = grid_.RowCount();
    const int rows = grid_.RowCount();
    // Each row's line is made while the file is being changed, straight from
    // the grid: cells 1 to 19, each followed by "|".
    return file_.WriteItems(texts::kSection, static_cast<size_t>(rows) + 1,
                            [&](size_t i, Text& key, Text& value) {
                                if (i == 0) {
                                    key = texts::kKeyCount;
                                    value = IntToText(static_cast<int32_t>(count));
                                    return;
                                }
                                key = IntToText(static_cast<int32_t>(i));
                                grid_.AppendJoinedCells(static_cast<int>(i - 1), 1, '|', value);
                            });
}

}  // namespace hetian
