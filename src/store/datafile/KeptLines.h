// KeptLines: how a stored line that did not load is held in the section
// "未载入的行", and how the loader finds a row line's exact bytes.
//
// A kept value is the whole line as it stood in the file, key through end of
// line (its line end not included), byte for byte. The profile layout cannot
// hold everything a line may hold, so the value is written as
//  - a pair of quotes around it: a read takes one matching pair off and
//    trims only outside it, so blanks and quotes at either end survive;
//  - a NUL byte as "\0": a NUL would end what the stored line says;
//  - a "\" as "\\" where it stands before "\", "0" or a NUL byte, so that
//    "\0" and "\\" always mean the escapes; every other "\" (a GBK second
//    byte, say) stays as it is.
// A line holds no CR or LF by definition, so nothing else needs escaping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hetian {

// The value to store for a line's exact bytes.
std::string EncodeKeptLine(std::string_view line);
// The line's bytes back from a value as a read gives it (quotes already
// removed). A value typed by hand without escapes is taken as it is.
std::string DecodeKeptLine(std::string_view value);

struct RawRowLine {
    int32_t row;
    std::string_view line;  // without its line end
};

// For each of `rows` (ascending), the line a read of its key in `section`
// finds: the first entry of that name in the first section of that name.
// Rows with no such line are left out.
std::vector<RawRowLine> FindRowLines(std::string_view bytes, std::string_view section,
                                     const std::vector<int32_t>& rows);

}  // namespace hetian
