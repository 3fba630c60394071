// RowLine: the stored form of one grid row in 数据.ini. Columns 1 to 19, each
// cell's text followed by "|"; column 0 (the row number) is not stored, the
// loader writes the row's key into it. There is no quoting and no escape.
#pragma once

#include <vector>

#include "core/RecordGrid.h"
#include "core/Text.h"

namespace hetian {

// Number of fields in a stored row: columns 1 to 19.
inline constexpr int kRowLineFields = RecordGrid::kColumns - 1;

Text FormatRowLine(const RecordGrid::Row& row);

// Splits a stored line at every "|" that stands at a character boundary (a
// GBK two-byte character is never split, even when its second byte is "|").
// The text after the last "|" is one more field only if it is not empty; a
// lead byte that is the last byte of the text ends the scan, and one before
// a "|" that is the last byte is a lone lead byte ending the last field (the
// "|" its separator, as every save writes it). Fields are not trimmed. A
// line is a row only if it gives exactly 19 fields.
std::vector<Text> ParseRowLine(TextView line);

// The same split, as views into the line (no copy of the fields): `fields`
// is cleared and then holds them.
void SplitRowLine(TextView line, std::vector<TextView>& fields);

}  // namespace hetian
