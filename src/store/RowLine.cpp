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

void SplitRowLine(TextView line, std::vector<TextView>& fields) {
    fields.clear();
    size_t fieldStart = 0;
    size_t i = 0;
    while (i < line.size()) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        if (IsGbkLeadByte(b)) {
            // A lead byte without its second byte ends the scan and the last
            // field, and is dropped: it is no character, and written back
            // before the field's "|" it would take the bar for its second
            // byte, so that the row lost a field at the next start.
            if (i + 1 == line.size()) {
                fields.push_back(line.substr(fieldStart, i - fieldStart));
                return;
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
