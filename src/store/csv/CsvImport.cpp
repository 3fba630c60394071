// ReadLedgerCsv: the file's encoding told, its records split as RFC 4180
// gives them, and each column found by its header caption.
#include "store/csv/CsvImport.h"

#include <string>

#include "core/GbkText.h"
#include "core/StorableText.h"
#include "core/Texts.h"
#include "store/csv/FormulaGuard.h"
#include "store/csv/TextEncoding.h"

namespace hetian {

namespace {

TextView TrimBlanks(TextView text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The grid column a header caption names, or -1.
int ColumnOfCaption(TextView caption) {
    caption = TrimBlanks(caption);
    for (int c = 0; c < RecordGrid::kColumns; ++c)
        if (caption == texts::kColumns[c].header)
            return c;
    return -1;
}

}  // namespace

bool SplitCsv(std::string_view text, std::vector<std::vector<std::string>>& records) {
    records.clear();
    std::vector<std::string> record;
    std::string field;
    bool fieldStarted = false;  // the record has at least one byte or comma
    size_t i = 0;
    const size_t n = text.size();
    auto endRecord = [&] {
        if (fieldStarted) {
            record.push_back(std::move(field));
            records.push_back(std::move(record));
        }
        record.clear();
        field.clear();
        fieldStarted = false;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '"' && field.empty()) {
            // A quoted field: up to the quote that is not doubled.
            fieldStarted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field.push_back(text[i++]);
            }
            if (!closed)
                return false;
            // Anything after the closing quote up to the separator is kept,
            // as spreadsheets do.
            continue;
        }
        if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            endRecord();
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        } else {
            field.push_back(c);
            fieldStarted = true;
            ++i;
        }
    }
    endRecord();
    return true;
}

CsvRows ReadLedgerCsv(std::string_view bytes) {
    CsvRows result;
    const FileEncoding encoding = DetectEncoding(bytes);
    if (encoding == FileEncoding::Unknown) {
        result.problem = CsvRows::Problem::BadEncoding;
        return result;
    }
    // A character GBK cannot hold would become "?" on the way: the import
    // is refused, naming it, as a paste is. (GBK bytes are GBK's own.)
    if (encoding == FileEncoding::Utf8) {
        if (const uint32_t refused = FirstCharacterOutsideGbk(Utf8ToWide(bytes))) {
            result.problem = CsvRows::Problem::Unstorable;
            result.unstorable = refused;
            result.unstorableLine = LineOfCharacter(bytes, refused);
            return result;
        }
    }
    // UTF-8 is made GBK once, as a whole, and the GBK text is split: quote,
    // comma, CR and LF are never the second byte of a GBK character.
    const Text text = encoding == FileEncoding::Utf8 ? Utf8ToGbk(bytes) : Text(bytes);
    std::vector<std::vector<std::string>> records;
    if (!SplitCsv(text, records)) {
        result.problem = CsvRows::Problem::UnclosedQuote;
        return result;
    }
    // Field index -> grid column (-1: not taken).
    std::vector<int> columnOf;
    bool taken[RecordGrid::kColumns] = {};
    if (!records.empty()) {
        for (const std::string& caption : records.front()) {
            int column = ColumnOfCaption(caption);
            if (column == 0 || (column > 0 && taken[column]))
                column = -1;  // 序号, or a column named twice (the first counts)
            if (column > 0) {
                taken[column] = true;
                ++result.matchedColumns;
            }
            columnOf.push_back(column);
        }
    }
    if (result.matchedColumns == 0) {
        result.problem = CsvRows::Problem::NoHeader;
        return result;
    }
    result.rows.reserve(records.size() - 1);
    for (size_t r = 1; r < records.size(); ++r) {
        RecordGrid::Row row;
        const std::vector<std::string>& fields = records[r];
        for (size_t f = 0; f < fields.size() && f < columnOf.size(); ++f) {
            if (columnOf[f] <= 0)
                continue;
            // A NUL is no end of the cell here: the text after it is kept.
            std::string cell(TakeFormulaGuardOff(fields[f]));
            for (char& c : cell)
                if (c == '\0')
                    c = ' ';
            row[static_cast<size_t>(columnOf[f])] = MakeStorableCellText(cell);
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

}  // namespace hetian
