// The ledger as a CSV file for spreadsheets: UTF-8 with a byte order mark
// (so that Excel and WPS take it as UTF-8, not as the system's code page),
// CR LF line ends, a header line of the 20 column captions, then every row in
// the grid's order, all 20 columns. A cell a spreadsheet would run as a
// formula gets a "'" in front (FormulaGuard.h). A field is quoted as RFC 4180
// says when it holds a quote, a comma, a CR or an LF; a quote inside is
// doubled.
#pragma once

#include <string>
#include <string_view>

#include "core/RecordGrid.h"

namespace hetian {

// Appends one field to a CSV line, quoted if it needs to be (UTF-8 or GBK:
// the bytes that call for quotes are ASCII and never inside a character).
void AppendCsvField(std::string& line, std::string_view utf8);

// The whole file's bytes.
std::string LedgerToCsv(const RecordGrid& grid);

}  // namespace hetian
