// LedgerToCsv: after a byte order mark, the header line and every row as
// UTF-8 fields, each quoted only when it must be.
#include "store/csv/CsvExport.h"

#include "core/GbkText.h"
#include "core/Texts.h"
#include "store/csv/FormulaGuard.h"

namespace hetian {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// guard: cells a spreadsheet would run as formulas get their "'" (not the
// header's captions, which never begin like one).
void AppendRow(Text& out, const RecordGrid::Row& row, bool guard) {
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        if (c > 0)
            out.push_back(',');
        const Text& cell = row[static_cast<size_t>(c)];
        if (guard && NeedsFormulaGuard(cell))
            AppendCsvField(out, "'" + cell);
        else
            AppendCsvField(out, cell);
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
    // The file is put together in GBK and converted to UTF-8 once: one
    // conversion instead of one a row. The quoting is decided on the GBK
    // bytes, which is safe: a quote, a comma, CR and LF are never the second
    // byte of a GBK character, so they are found only where they are.
    Text gbk;
    RecordGrid::Row header;
    for (int c = 0; c < RecordGrid::kColumns; ++c)
        header[static_cast<size_t>(c)] = texts::kColumns[c].header;
    AppendRow(gbk, header, false);
    const int rows = grid.RowCount();
    for (int r = 0; r < rows; ++r) AppendRow(gbk, grid.GetRow(r), true);
    return kUtf8Bom + GbkToUtf8(gbk);
}

}  // namespace hetian
