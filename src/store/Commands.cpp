#include "store/Commands.h"

#include "app/Conversions.h"
#include "app/Texts.h"

namespace hetian {

void AppendRow(RecordGrid& grid) {
    const int n = grid.RowCount();
    grid.InsertRow(n, IntToText(static_cast<int32_t>(n + 1)));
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
