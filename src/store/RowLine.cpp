// Formatting and splitting of stored row lines.
#include "store/RowLine.h"

namespace hetian {

Text FormatRowLine(const RecordGrid::Row& row) {
    size_t size = kRowLineFields;
    for (int c = 1; c < RecordGrid::kColumns; ++c) size += row[c].size();
    Text line;
    line.reserve(size);
    for (int c = 1; c < RecordGrid::kColumns; ++c) {
        line += row[c];
        line += '|';
    }
    return line;
}

std::vector<Text> ParseRowLine(TextView line) {
    std::vector<Text> fields;
    if (line.empty())
        return fields;
    size_t fieldStart = 0;
    size_t i = 0;
    size_t scanEnd = line.size();
    while (i < line.size()) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        if (IsGbkLeadByte(b)) {
            if (i + 1 == line.size()) {
                // A lead byte without its second byte ends the scan; it stays
                // part of the last field.
                break;
            }
            i += 2;
            continue;
        }
        if (b == '|') {
            fields.emplace_back(line.substr(fieldStart, i - fieldStart));
            fieldStart = i + 1;
        }
        ++i;
    }
    if (fieldStart < scanEnd)
        fields.emplace_back(line.substr(fieldStart));
    return fields;
}

}  // namespace hetian
