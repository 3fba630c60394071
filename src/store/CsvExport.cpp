#include "store/CsvExport.h"

#include "core/GbkText.h"
#include "core/Texts.h"

namespace hetian {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Appends a row of GBK cells converted to UTF-8. The cells are converted as
// one text joined by NUL bytes (a NUL is a NUL in both encodings) rather than
// one at a time: a conversion per cell would cost 20 per row.
void AppendRow(std::string& out, const RecordGrid::Row& row) {
    Text joined;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        if (c > 0)
            joined.push_back('\0');
        joined.append(row[static_cast<size_t>(c)]);
    }
    const std::string utf8 = GbkToUtf8(joined);
    size_t start = 0;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        size_t end = utf8.find('\0', start);
        if (end == std::string::npos)
            end = utf8.size();
        if (c > 0)
            out.push_back(',');
        AppendCsvField(out, std::string_view(utf8).substr(start, end - start));
        start = end < utf8.size() ? end + 1 : end;
    }
    out.append("\r\n");
}

}  // namespace

void AppendCsvField(std::string& line, std::string_view utf8) {
    if (utf8.find_first_of("\",\r\n") == std::string_view::npos) {
        line.append(utf8);
        return;
    }
    line.push_back('"');
    for (char c : utf8) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

std::string LedgerToCsv(const RecordGrid& grid) {
    std::string out = kUtf8Bom;
    RecordGrid::Row header;
    for (int c = 0; c < RecordGrid::kColumns; ++c)
        header[static_cast<size_t>(c)] = texts::kColumns[c].header;
    AppendRow(out, header);
    const int rows = grid.RowCount();
    for (int r = 0; r < rows; ++r) AppendRow(out, grid.GetRow(r));
    return out;
}

}  // namespace hetian
