#include "store/Commands.h"

#include "app/Conversions.h"
#include "app/Texts.h"

namespace hetian {

void AppendRow(RecordGrid& grid) {
    // Two reads of the count: the position, then the number. Two add-row
    // workers that overlap may therefore give two rows the same number.
    const int position = grid.RowCount();
    const int number = grid.RowCount() + 1;
    grid.InsertRow(position, IntToText(static_cast<int32_t>(number)));
}

void ConfirmSave(bool saved, MessagePort& messages, TextView dataFileName) {
    if (saved) {
        messages.Inform(texts::kSaveDoneText, texts::kSaveDoneCaption);
    } else {
        messages.Error(Text(texts::kSaveFailedText) + Text(dataFileName), texts::kSaveDoneCaption);
    }
}

void SaveAndConfirm(GridSaver& saver, MessagePort& messages, TextView dataFileName) {
    ConfirmSave(saver.SaveGrid(), messages, dataFileName);
}

}  // namespace hetian
