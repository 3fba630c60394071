// Tab-separated text as spreadsheets put it on the clipboard and take it
// from there: cells of a row separated by tabs, rows ended by CR LF. A cell
// that holds a tab, a line break or starts with a double quote is written in
// double quotes (a quote in it doubled), and read back the same way, as the
// spreadsheets do. GBK-safe as bytes: tab, CR, LF and the quote are below
// 0x40 and so never the second byte of a GBK character.
#pragma once

#include <vector>

#include "core/RecordGrid.h"
#include "core/Text.h"

namespace hetian {

using CellTable = std::vector<std::vector<Text>>;

// The cells as tab-separated text, every row ended by CR LF.
Text TableToTsv(const CellTable& table);
// The rows of a tab-separated text. A last line break ends the last row
// (it makes no empty row); an empty text gives no rows.
CellTable TsvToTable(TextView text);

}  // namespace hetian
