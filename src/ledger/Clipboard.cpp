// TableToTsv / TsvToTable: the spreadsheet form of copied cells.
#include "ledger/Clipboard.h"

namespace hetian {

namespace {

bool NeedsQuotes(TextView cell) {
    return cell.find_first_of("\t\r\n") != TextView::npos || (!cell.empty() && cell[0] == '"');
}

}  // namespace

Text TableToTsv(const CellTable& table) {
    Text out;
    for (const std::vector<Text>& row : table) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out.push_back('\t');
            const Text& cell = row[c];
            if (!NeedsQuotes(cell)) {
                out.append(cell);
                continue;
            }
            out.push_back('"');
            for (char ch : cell) {
                if (ch == '"')
                    out.push_back('"');
                out.push_back(ch);
            }
            out.push_back('"');
        }
        out.append("\r\n");
    }
    return out;
}

CellTable TsvToTable(TextView text) {
    CellTable table;
    std::vector<Text> row;
    Text cell;
    bool rowOpen = false;
    size_t i = 0;
    const size_t n = text.size();
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        table.push_back(std::move(row));
        row.clear();
        rowOpen = false;
    };
    while (i < n) {
        rowOpen = true;
        if (cell.empty() && text[i] == '"') {
            // A quoted cell: up to the lone quote that closes it.
            size_t j = i + 1;
            bool closed = false;
            Text quoted;
            while (j < n) {
                if (text[j] == '"') {
                    if (j + 1 < n && text[j + 1] == '"') {
                        quoted.push_back('"');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted.push_back(text[j++]);
            }
            if (closed && (j == n || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) {
                cell = std::move(quoted);
                i = j;
                continue;
            }
            // Not a quoted cell after all: the quote is a character of it.
        }
        const char c = text[i];
        if (c == '\t') {
            endCell();
            ++i;
        } else if (c == '\r' || c == '\n') {
            endRow();
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        } else {
            cell.push_back(c);
            ++i;
        }
    }
    if (rowOpen)
        endRow();
    return table;
}

}  // namespace hetian
