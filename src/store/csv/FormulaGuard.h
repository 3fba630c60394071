// FormulaGuard: a cell a spreadsheet would run as a formula when it opens the
// exported CSV (one that begins with "=", "+", "-", "@", a tab or a CR and is
// not a plain number) is written with a "'" in front, which spreadsheets take
// as text; the import takes exactly that "'" away again.
//
// So that the round trip stays exact for every cell, a cell that itself
// begins with "'" followed by what would need the guard gets one more "'":
// a cell needs the guard when, after any "'"s it begins with, what is left
// begins like a formula. The export adds one "'" to such a cell, the import
// removes one from such a field, and nothing else is touched.
#pragma once

#include "core/Text.h"

namespace hetian {

// The first character is one of = + - @ tab CR, and the text is not a plain
// number (-12, +3, -1.5, .5 are numbers: a spreadsheet reads them as such).
bool StartsLikeAFormula(TextView cell);

// Whether the export puts a "'" in front of the cell (see above).
bool NeedsFormulaGuard(TextView cell);
// The field without its first "'" when what follows needs the guard; as it
// is otherwise.
TextView TakeFormulaGuardOff(TextView field);

}  // namespace hetian
