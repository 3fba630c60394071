// CountsDifferently: TextToInt against the plain decimal form of the text.
#include "calc/CountsAs.h"

#include "calc/Recalculation.h"
#include "core/Conversions.h"

namespace hetian {

bool IsCountedColumn(int column) {
    switch (column) {
        case column::kInvested:
        case column::kSiteReward:
        case column::kUplineCashBack:
        case column::kReferralReward:
        case column::kReferrals:
        case column::kDownlineCashBack:
            return true;
        default:
            return false;
    }
}

std::optional<int32_t> CountsDifferently(TextView text) {
    if (text.empty())
        return std::nullopt;
    const int32_t value = TextToInt(text);
    // The plain form: blanks, an optional sign, digits without a leading
    // zero (or the single digit 0), nothing after them.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    while (i + 1 < text.size() && text[i] == '0') ++i;
    const TextView digits = text.substr(i);
    const Text expected = IntToText(value);
    const TextView plain = negative && !expected.empty() && expected[0] == '-'
                               ? TextView(expected).substr(1)
                               : TextView(expected);
    const bool signMatches = negative == (value < 0) || value == 0;
    if (signMatches && digits == plain)
        return std::nullopt;
    return value;
}

}  // namespace hetian
