// The add-row and save commands' work (each runs on a worker thread of its
// own; the click handlers that start them live in the program's flow).
#pragma once

#include "app/Ports.h"
#include "app/RecordGrid.h"
#include "app/Text.h"
#include "store/GridStore.h"

namespace hetian {

// Appends an empty row numbered with the row count plus one.
void AppendRow(RecordGrid& grid);

// Tells the user how a save went: "保存完成" (caption "信息：") when every
// write succeeded, otherwise an error that names the data file.
void ConfirmSave(bool saved, MessagePort& messages, TextView dataFileName);

// A save followed by its confirmation.
void SaveAndConfirm(GridSaver& saver, MessagePort& messages, TextView dataFileName);

}  // namespace hetian
