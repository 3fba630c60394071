// The "'" in front of cells a spreadsheet would run as formulas.
#include "store/csv/FormulaGuard.h"

namespace hetian {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An optional sign, then digits with at most one ".", at least one digit.
bool IsPlainNumber(TextView text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            digit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

bool NeedsFormulaGuard(TextView cell) {
    // "'"s in front of a cell that begins like a formula: one more.
    size_t quotes = 0;
    while (quotes < cell.size() && cell[quotes] == '\'') ++quotes;
    return StartsLikeAFormula(cell.substr(quotes));
}

bool StartsLikeAFormula(TextView cell) {
    if (cell.empty())
        return false;
    switch (cell.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return !IsPlainNumber(cell);
        default:
            return false;
    }
}

TextView TakeFormulaGuardOff(TextView field) {
    if (!field.empty() && field.front() == '\'' && NeedsFormulaGuard(field.substr(1)))
        field.remove_prefix(1);
    return field;
}

}  // namespace hetian
