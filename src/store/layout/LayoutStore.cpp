// LayoutStore: the [界面] keys read back only when whole and sensible, and
// written as comma-separated numbers in one batch.
#include "store/layout/LayoutStore.h"

#include <string>
#include <vector>

#include "core/Conversions.h"
#include "core/Texts.h"

namespace hetian {

namespace {

constexpr int kMaxWidth = 4000;  // wider is not a width anyone dragged
constexpr int kMaxCoordinate = 100000;

// Comma-separated whole numbers (plain digits, an optional "-"); false for
// anything else or a count other than `count`.
bool ReadNumbers(TextView text, size_t count, std::vector<int>& out) {
    out.clear();
    size_t at = 0;
    // The <= lets a trailing comma yield one last empty part, which is refused: "1,2," has size 4
    // and at reaches 4. Without a further comma, at becomes size + 1 and the loop ends. Empty text
    // fails the same way.
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == TextView::npos)
            end = text.size();
        TextView part = text.substr(at, end - at);
        size_t digits = part.size() > 0 && part[0] == '-' ? 1 : 0;
        // Refuses an empty part or a lone "-". The limit of 7 characters, sign included, keeps the
        // value within int before TextToInt sees it.
        if (part.size() == digits || part.size() > 7)
            return false;
        for (size_t i = digits; i < part.size(); ++i)
            if (part[i] < '0' || part[i] > '9')
                return false;
        out.push_back(TextToInt(part));
        at = end + 1;
    }
    return out.size() == count;
}

Text JoinNumbers(const int* values, size_t count) {
    Text text;
    for (size_t i = 0; i < count; ++i) {
        // The comma goes before each number but the first, as ReadNumbers refuses a trailing one:
        // {100, -5} gives "100,-5".
        if (i > 0)
            text.push_back(',');
        text += IntToText(static_cast<int32_t>(values[i]));
    }
    return text;
}

}  // namespace

ColumnLayout DefaultColumnLayout() {
    ColumnLayout layout;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        layout.widths[static_cast<size_t>(c)] = texts::kColumns[c].width;
        layout.order[static_cast<size_t>(c)] = c;
    }
    return layout;
}

StoredLayout ReadStoredLayout(const DataFile::Snapshot& stored) {
    // Both flags start false; a part that fails its checks keeps zeros, not the default layout, so
    // the flags must be tested first.
    StoredLayout layout;
    constexpr size_t kColumns = RecordGrid::kColumns;
    std::vector<int> widths, order, box;
    // Widths and order stand or fall together: one bad list drops both.
    if (ReadNumbers(stored.ReadItem(texts::kLayoutSection, texts::kKeyColumnWidths), kColumns,
                    widths) &&
        ReadNumbers(stored.ReadItem(texts::kLayoutSection, texts::kKeyColumnOrder), kColumns,
                    order)) {
        bool seen[kColumns] = {};
        bool sensible = true;
        for (size_t c = 0; c < kColumns; ++c) {
            // The range tests come before seen[] is indexed by order[c]. As many distinct in-range
            // numbers as columns make a permutation; an order starting 0,1,1 fails at c = 2, since
            // seen[1] is set.
            sensible = sensible && widths[c] >= 0 && widths[c] <= kMaxWidth && order[c] >= 0 &&
                       order[c] < static_cast<int>(kColumns) &&
                       !seen[static_cast<size_t>(order[c])];
            if (sensible)
                seen[static_cast<size_t>(order[c])] = true;
        }
        if (sensible) {
            layout.hasColumns = true;
            for (size_t c = 0; c < kColumns; ++c) {
                layout.columns.widths[c] = widths[c];
                layout.columns.order[c] = order[c];
            }
        }
    }
    // Judged apart from the columns. Left and top may be negative, but width and height must be
    // positive.
    if (ReadNumbers(stored.ReadItem(texts::kLayoutSection, texts::kKeyWindowRect), 4, box) &&
        box[2] > 0 && box[3] > 0 && box[2] <= kMaxCoordinate && box[3] <= kMaxCoordinate &&
        box[0] > -kMaxCoordinate && box[0] < kMaxCoordinate && box[1] > -kMaxCoordinate &&
        box[1] < kMaxCoordinate) {
        layout.hasWindow = true;
        // A maximised value other than "1", or a missing one, reads as false without losing the
        // box.
        layout.window = {box[0], box[1], box[2], box[3],
                         stored.ReadItem(texts::kLayoutSection, texts::kKeyMaximised) == "1"};
    }
    return layout;
}

void KeepLayoutAcrossDeletion(DataFile& file) {
    // These must stay the same four keys that StoreLayout writes.
    file.KeepAcrossDeletion(texts::kLayoutSection, {texts::kKeyColumnWidths, texts::kKeyColumnOrder,
                                                    texts::kKeyWindowRect, texts::kKeyMaximised});
}

bool StoreLayout(DataFile& file, const ColumnLayout& columns, const WindowBox& window) {
    const int box[] = {window.left, window.top, window.width, window.height};
    // Values are not range-checked here; ReadStoredLayout does that on the next read.
    const std::vector<DataFile::Item> items = {
        {texts::kKeyColumnWidths, JoinNumbers(columns.widths.data(), columns.widths.size())},
        {texts::kKeyColumnOrder, JoinNumbers(columns.order.data(), columns.order.size())},
        {texts::kKeyWindowRect, JoinNumbers(box, 4)},
        {texts::kKeyMaximised, window.maximised ? "1" : "0"},
    };
    return file.WriteItems(texts::kLayoutSection, items);
}

}  // namespace hetian
