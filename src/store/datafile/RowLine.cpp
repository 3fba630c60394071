// Formatting and splitting of stored row lines.
#include "store/datafile/RowLine.h"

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

void SplitRowLine(TextView line, std::vector<TextView>& fields) {
    fields.clear();
    size_t fieldStart = 0;
    size_t i = 0;
    while (i < line.size()) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        if (IsGbkLeadByte(b)) {
            // A lead byte without its second byte ends the scan; it stays
            // part of the last field.
            if (i + 1 == line.size())
                break;
            // A lead byte before the line's last byte, a "|": a save writes
            // every cell followed by "|", so that "|" ends the last cell,
            // which ends in a lone lead byte. Taken as a second byte, it
            // would join the cell, and every save would add one more "|".
            // The stored bytes are the same either way.
            if (i + 2 == line.size() && line[i + 1] == '|') {
                ++i;
                continue;
            }
            i += 2;
            continue;
        }
        if (b == '|') {
            fields.push_back(line.substr(fieldStart, i - fieldStart));
            fieldStart = i + 1;
        }
        ++i;
    }
    // The text after the last "|" is a field only if it is not empty.
    if (fieldStart < line.size())
        fields.push_back(line.substr(fieldStart));
}

std::vector<Text> ParseRowLine(TextView line) {
    std::vector<TextView> views;
    SplitRowLine(line, views);
    return std::vector<Text>(views.begin(), views.end());
}

}  // namespace hetian
