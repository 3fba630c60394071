// The scale scenario's data files: made-up campaign rows, their derived
// columns and totals computed as the program computes them, written in GBK.
#include "LedgerFile.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "core/Conversions.h"
#include "core/GbkText.h"
#include "core/Texts.h"
#include "calc/Recalculation.h"
#include "store/datafile/RowLine.h"

namespace hetian::bench {

namespace {

// Site names and campaign texts, as users type them (UTF-8 here, stored GBK).
const char* const kSites[] = {u8"星河理财", u8"东方金服", u8"禾苗贷",   u8"聚宝盆",
                              u8"银杏金融", u8"億联网贷", u8"长江钱庄", u8"南山财富"};
const char* const kCampaigns[] = {u8"新手标首投返现", u8"注册送红包，首投满5000返50",
                                  u8"复投加息1%", u8"邀请好友各得20元", u8"月标满万返现"};

// Counts in 28-day months, so the day stays within 1 to 28 and exists in every month. The month
// wraps after 336 days without advancing the year: Date(2025, 400) has 400 / 28 % 12 = 2 and 400 %
// 28 = 8, giving 2025-03-09.
Text Date(int year, int dayOfYear) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, 1 + dayOfYear / 28 % 12,
                  1 + dayOfYear % 28);
    return text;
}

}  // namespace

// Depends on r alone, so the same zero-based index gives the same row in every run. The derived
// columns are not set here; FillDerivedColumns works them out from these inputs.
RecordGrid::Row LedgerRow(int r) {
    // Static, so the conversion to GBK runs on the first call only and later rows just copy the
    // texts.
    static const Text sites[] = {Utf8ToGbk(kSites[0]), Utf8ToGbk(kSites[1]), Utf8ToGbk(kSites[2]),
                                 Utf8ToGbk(kSites[3]), Utf8ToGbk(kSites[4]), Utf8ToGbk(kSites[5]),
                                 Utf8ToGbk(kSites[6]), Utf8ToGbk(kSites[7])};
    static const Text campaigns[] = {Utf8ToGbk(kCampaigns[0]), Utf8ToGbk(kCampaigns[1]),
                                     Utf8ToGbk(kCampaigns[2]), Utf8ToGbk(kCampaigns[3]),
                                     Utf8ToGbk(kCampaigns[4])};
    static const Text yes = Utf8ToGbk(u8"是");
    static const Text no = Utf8ToGbk(u8"否");
    RecordGrid::Row row;
    row[0] = IntToText(r + 1);
    row[1] = Date(2025 + r / 300 % 3, r);
    // The divisors 8 here and 5 for the campaigns must match the lengths of the lists; a site and
    // campaign pair comes back after 40 rows.
    row[2] = sites[r % 8];
    row[3] =
        "https://www.p2p-site" + std::to_string(r % 997) + ".example.com/act/" + std::to_string(r);
    row[4] = campaigns[r % 5];
    row[5] = Date(2025 + r / 300 % 3, r + 30);
    row[column::kInvested] = std::to_string(1000 * (1 + r % 50));
    row[column::kSiteReward] = std::to_string(10 + r % 90);
    row[column::kUplineCashBack] = std::to_string(r % 4 * 5);
    row[9] = Date(2025 + r / 300 % 3, r + 60);
    // Rows with r divisible by 3 carry referrals; the others keep these cells empty.
    row[column::kReferralReward] = r % 3 == 0 ? "30" : "";
    row[column::kReferrals] = r % 3 == 0 ? std::to_string(r % 7) : "";
    row[13] = Date(2025 + r / 300 % 3, r + 45);
    row[column::kDownlineCashBack] = r % 3 == 0 ? "5" : "";
    row[19] = r % 4 == 0 ? no : yes;
    return row;
}

// For LedgerRow(3), with 4000 invested, rewards of 13 and 15, and 3 referrals at 30 earned and 5
// paid back: referral profit 90, referral cost 15, profit 118, net profit 103, total 4118. The
// total includes the amount invested and does not subtract the referral cost.
void FillDerivedColumns(RecordGrid::Row& row) {
    // Returning int64_t makes the products below 64-bit multiplications.
    auto in = [&row](int c) -> int64_t { return TextToInt(row[c]); };
    const int64_t referralProfit = in(column::kReferralReward)*in(column::kReferrals);
    const int64_t referralCost = in(column::kDownlineCashBack)*in(column::kReferrals);
    const int64_t profit = in(column::kSiteReward) + in(column::kUplineCashBack) + referralProfit;
    row[column::kReferralProfit] = IntToText(referralProfit);
    row[column::kReferralCost] = IntToText(referralCost);
    row[column::kProfit] = IntToText(profit);
    row[column::kNetProfit] = IntToText(profit - referralCost);
    row[column::kTotal] = IntToText(in(column::kSiteReward) + in(column::kUplineCashBack) +
                                    in(column::kInvested) + referralProfit);
}

bool WriteLedgerFile(const std::filesystem::path& file, int rows) {
    std::string bytes;
    // Only a size estimate to limit regrowth; longer rows still fit.
    bytes.reserve(static_cast<size_t>(rows) * 160 + 256);
    bytes += "[";
    bytes += texts::kSection;
    bytes += "]\r\n";
    auto item = [&bytes](TextView key, TextView value) {
        bytes.append(key);
        bytes += '=';
        bytes.append(value);
        bytes += "\r\n";
    };
    item(texts::kKeySkin, "7");
    // The count must agree with the keys 1 to rows written next.
    item(texts::kKeyCount, IntToText(static_cast<int32_t>(rows)));
    for (int r = 0; r < rows; ++r)
        item(IntToText(static_cast<int32_t>(r + 1)), FormatRowLine(LedgerRow(r)));
    // Totals of an earlier recalculation, before the latest rows were typed.
    item(texts::kKeyIncome, "1025");
    item(texts::kKeyExpense, "20");
    item(texts::kKeyNetProfit, "25");
    // Binary mode keeps each "\r\n" as built; text mode on Windows would write "\r\r\n".
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace hetian::bench
