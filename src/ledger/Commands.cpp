#include "ledger/Commands.h"

#include <limits>

#include "core/Conversions.h"
#include "core/Texts.h"

namespace hetian {

int AppendRow(RecordGrid& grid) {
    // The number is the row count plus one, so two add-row workers that
    // overlap may give two rows the same number. The row itself always goes
    // after the last row, in the same step as the insert: a position read
    // before another worker appended would put it above that row and shift
    // a row the user may be typing into.
    const int number = grid.RowCount() + 1;
    return grid.InsertRow(std::numeric_limits<int>::max(), IntToText(static_cast<int32_t>(number)));
}

void ConfirmSave(bool saved, MessagePort& messages, TextView dataFileName) {
    if (saved) {
        messages.Inform(texts::kSaveDoneText, texts::kSaveDoneCaption);
    } else {
        messages.Error(Text(texts::kSaveFailedText) + Text(dataFileName), texts::kErrorCaption);
    }
}

}  // namespace hetian
