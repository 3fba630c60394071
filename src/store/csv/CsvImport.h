// Reading a CSV file into ledger rows: UTF-8 (with or without a byte order
// mark) or GBK, told apart by validity; fields as RFC 4180 gives them (and
// LF or CR line ends too); the first line names the columns by their
// captions, in any order: unknown columns are ignored, missing ones stay
// empty, 序号 is not taken (the rows are numbered where they land). Each
// cell is made storable as the editor makes a typed text ("|" becomes "｜",
// a line break a blank).
#pragma once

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
    };
    Problem problem = Problem::None;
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
