// Fuzzes ParseRowLine, the splitter of stored row lines, on arbitrary bytes.
//
// 1. The whole input as a stored line: the fields must tile the line exactly.
//    Field 0 starts at offset 0, each next field starts one byte after the end
//    of the one before, the byte between two fields is a "|" at a character
//    boundary, no field holds a "|" at a character boundary, and the last
//    field ends at the end of the line or just before a final "|".
// 2. A row of 19 cells cut from the input, made storable (no "|" at a
//    character boundary, no lead byte left hanging at a cell's end): the line
//    FormatRowLine makes of it must split back into exactly those 19 cells.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "store/datafile/RowLine.h"

namespace {

using hetian::IsGbkLeadByte;
using hetian::Text;
using hetian::TextView;

// Offsets of the "|" bytes that stand at a character boundary, found with the
// format's rule: a byte of 0x80 or more takes the next byte with it.
std::vector<size_t> SeparatorOffsets(TextView line) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < line.size(); ++i) {
        // A lead byte before a last "|" is a lone one; the "|" separates.
        if (IsGbkLeadByte(static_cast<unsigned char>(line[i])) &&
            !(i + 2 == line.size() && line[i + 1] == '|'))
            ++i;
        else if (line[i] == '|')
            offsets.push_back(i);
    }
    return offsets;
}

void CheckFieldsTileLine(TextView line) {
    const std::vector<Text> fields = hetian::ParseRowLine(line);
    if (line.empty()) {
        FUZZ_CHECK(fields.empty(), "an empty line gives no fields");
        return;
    }
    const std::vector<size_t> separators = SeparatorOffsets(line);
    // Every separator ends one field; text after the last one adds a field
    // only when there is some.
    const size_t afterLast = separators.empty() ? 0 : separators.back() + 1;
    const size_t expectedCount = separators.size() + (afterLast < line.size() ? 1 : 0);
    FUZZ_CHECK(fields.size() == expectedCount, "one field per separator, plus a non-empty tail");

    size_t start = 0;
    for (size_t k = 0; k < fields.size(); ++k) {
        const Text& field = fields[k];
        FUZZ_CHECK(start + field.size() <= line.size(), "a field lies inside the line");
        FUZZ_CHECK(line.compare(start, field.size(), field) == 0,
                   "a field is the substring of the line at its place");
        const size_t end = start + field.size();
        if (k < separators.size()) {
            FUZZ_CHECK(end == separators[k], "a field ends at its separator");
        } else {
            FUZZ_CHECK(end == line.size(), "the tail field runs to the end of the line");
        }
        start = end + 1;
    }
}

// A cell text as a storable cell: "|" at a character boundary removed, and a
// lead byte at the very end dropped (it would pair with the cell's "|").
Text StorableCell(TextView raw) {
    Text cell;
    for (size_t i = 0; i < raw.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(raw[i]);
        if (IsGbkLeadByte(b)) {
            if (i + 1 == raw.size())
                break;
            cell += raw[i];
            cell += raw[++i];  // may be 0x7C: the second byte of 東 stays
        } else if (b != '|') {
            cell += raw[i];
        }
    }
    return cell;
}

void CheckRoundTrip(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    hetian::RecordGrid::Row row;
    row[0] = "7";  // the row number is not stored
    for (int c = 1; c < hetian::RecordGrid::kColumns; ++c)
        row[c] = StorableCell(provider.ConsumeRandomLengthString(64));
    const Text line = hetian::FormatRowLine(row);
    const std::vector<Text> fields = hetian::ParseRowLine(line);
    FUZZ_CHECK(fields.size() == static_cast<size_t>(hetian::kRowLineFields),
               "a formatted row splits into 19 fields");
    for (int c = 1; c < hetian::RecordGrid::kColumns; ++c)
        FUZZ_CHECK(fields[c - 1] == row[c], "field k comes back as cell k");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckFieldsTileLine(TextView(reinterpret_cast<const char*>(data), size));
    CheckRoundTrip(data, size);
    return 0;
}
