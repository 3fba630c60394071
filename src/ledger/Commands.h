// The add-row command's work (on a worker thread) and the save's confirmation
// (on the UI thread, once the save's worker has posted how it went).
#pragma once

#include "core/RecordGrid.h"
#include "core/Text.h"
#include "ports/ServicePorts.h"

namespace hetian {

// Appends an empty row numbered with the row count plus one; returns its index.
int AppendRow(RecordGrid& grid);

// Tells the user how a save went: "保存完成" (caption "信息：") when every
// write succeeded, otherwise an error that names the data file.
void ConfirmSave(bool saved, MessagePort& messages, TextView dataFileName);

}  // namespace hetian
