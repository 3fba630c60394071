// MakeStorableCellText: one scan by GBK characters over the typed text.
#include "core/StorableText.h"

namespace hetian {

Text MakeStorableCellText(TextView typed) {
    const size_t nul = typed.find('\0');
    if (nul != TextView::npos)
        typed = typed.substr(0, nul);

    Text stored;
    stored.reserve(typed.size() + 8);
    const size_t n = typed.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = typed[i];
        if (IsGbkLeadByte(static_cast<unsigned char>(c))) {
            if (i + 1 == n)
                break;  // a first byte without its second: dropped (see the header)
            const char next = typed[i + 1];
            stored.push_back(c);
            if (next != '\r' && next != '\n') {
                stored.push_back(next);
                ++i;
            }
        } else if (c == '|') {
            stored.append(kFullWidthVerticalLine);
        } else if (c == '\r') {
            stored.push_back(' ');
            if (i + 1 < n && typed[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            stored.push_back(' ');
        } else {
            stored.push_back(c);
        }
    }
    return stored;
}

}  // namespace hetian
