// Reading a CSV file into ledger rows: UTF-8 (with or without a byte order
// mark) or GBK, told apart by validity; fields as RFC 4180 gives them (and
// LF or CR line ends too); the first line names the columns by their
// captions, in any order: unknown columns are ignored, missing ones stay
// empty, 序号 is not taken (the rows are numbered where they land). A file
// holding a character GBK cannot hold is refused, naming the first (as a
// paste is refused). Each cell loses the "'" the export put before a cell a
// spreadsheet would run as a formula (FormulaGuard.h), its NUL bytes become
// blanks (a NUL would end the stored line), and it is made storable as the
// editor makes a typed text ("|" becomes "｜", a line break a blank).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/RecordGrid.h"

namespace hetian {

struct CsvRows {
    enum class Problem {
        None,
        BadEncoding,    // neither UTF-8 nor GBK
        NoHeader,       // the first line names none of the ledger's columns
        UnclosedQuote,  // a quoted field runs to the end of the file
        Unstorable,     // a character the data file (GBK) cannot hold
    };
    Problem problem = Problem::None;
    uint32_t unstorable = 0;            // Unstorable: the first such character
    int unstorableLine = 0;             // and its line in the file (1 for the first)
    std::vector<RecordGrid::Row> rows;  // column 0 empty
    int matchedColumns = 0;             // data columns (1..19) the header named
};

CsvRows ReadLedgerCsv(std::string_view bytes);

// Splits CSV text into records of fields (bytes as in the file, quotes
// removed). False when a quoted field is not closed. A record that is an
// empty line gives no record. GBK text splits safely byte by byte: quote,
// comma, CR and LF are never the second byte of a GBK character.
bool SplitCsv(std::string_view text, std::vector<std::vector<std::string>>& records);

}  // namespace hetian
