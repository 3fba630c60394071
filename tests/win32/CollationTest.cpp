// The text order of the sort under this system: zh-CN sort keys from
// LCMapStringEx, which must order texts exactly as CompareStringEx does for
// the same locale (the sort compares keys, never calls CompareStringEx).
// The order itself comes from the system's collation tables; the first test
// prints it (docs/WINE.md says what Wine gives), the second holds it to
// pinyin, which Windows and Wine 8 both give for zh-CN.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "win32/Win32Collation.h"

namespace hetian::win32 {
namespace {

int Compare(const std::string& a, const std::string& b) {
    const std::wstring wa = GbkToWide(a), wb = GbkToWide(b);
    return CompareStringEx(L"zh-CN", 0, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                           static_cast<int>(wb.size()), nullptr, nullptr, 0) -
           CSTR_EQUAL;
}

TEST(Win32Collation, KeysOrderAsCompareStringExDoes) {
    const std::vector<std::string> texts = {Utf8ToGbk("中国"),
                                            Utf8ToGbk("阿里"),
                                            Utf8ToGbk("北京"),
                                            Utf8ToGbk("张三"),
                                            Utf8ToGbk("安"),
                                            "apple",
                                            "Banana",
                                            "banana",
                                            "10",
                                            "9",
                                            "",
                                            Utf8ToGbk("啊"),
                                            Utf8ToGbk("鑫"),
                                            Utf8ToGbk("１２")};
    Win32Collation collation;
    std::vector<std::string> keys;
    for (const std::string& t : texts) keys.push_back(collation.SortKey(t));
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = 0; j < texts.size(); ++j) {
            const int byKey = keys[i] < keys[j] ? -1 : (keys[j] < keys[i] ? 1 : 0);
            EXPECT_EQ(byKey, Compare(texts[i], texts[j]))
                << GbkToUtf8(texts[i]) << " / " << GbkToUtf8(texts[j]);
        }
    }
    std::vector<size_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::string shown;
    for (size_t i : order) shown += "[" + GbkToUtf8(texts[i]) + "] ";
    std::printf("zh-CN order here: %s\n", shown.c_str());
}

TEST(Win32Collation, ChineseInPinyinOrder) {
    // By pinyin: an, bei, xin, zhang, zhong. In GBK byte order 鑫 (F6 CE)
    // would come last.
    const std::vector<std::string> pinyin = {Utf8ToGbk("安"), Utf8ToGbk("北京"), Utf8ToGbk("鑫"),
                                             Utf8ToGbk("张三"), Utf8ToGbk("中国")};
    Win32Collation collation;
    for (size_t i = 0; i + 1 < pinyin.size(); ++i)
        EXPECT_LT(collation.SortKey(pinyin[i]), collation.SortKey(pinyin[i + 1]))
            << GbkToUtf8(pinyin[i]) << " / " << GbkToUtf8(pinyin[i + 1]);
}

}  // namespace
}  // namespace hetian::win32
