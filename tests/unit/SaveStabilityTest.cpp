// Load, save, load, save: for any stored bytes the saves come to rest. A save
// that changed its own output at every round would wear a stored line away
// a little at every start. One round may still move lines, by design: a
// line kept at the first start that reads as a row (a row beyond the count)
// is shown at the second start and leaves the kept section at its save; from
// then on every save writes the bytes of the one before.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LedgerFixture.h"

namespace hetian::testing {
namespace {

// Bytes of a data file built from the pieces that matter to the layout: the
// section and its keys, row numbers, separators, quotes, blanks, NUL, line
// ends, GBK lead bytes alone and with trail bytes ("|" among them), and the
// kept section.
std::string RandomFile(std::mt19937& random) {
    static const std::vector<std::string> pieces = {kHeader,
                                                    kKeptHeader,
                                                    kCountKey + "=",
                                                    kCountKey + "=3",
                                                    "1=",
                                                    "2=",
                                                    "3=",
                                                    "4=",
                                                    " 2 =",
                                                    "|",
                                                    "||||||||||||||||||",
                                                    "a",
                                                    "0",
                                                    "-1",
                                                    "=",
                                                    "\"",
                                                    " ",
                                                    "\t",
                                                    std::string(1, '\0'),
                                                    "\r\n",
                                                    "\n",
                                                    "\r",
                                                    "\x81",
                                                    "\xFE",
                                                    "\x96|",
                                                    "\xD0\xC7",
                                                    "\x80",
                                                    "\\0",
                                                    "\\",
                                                    "[",
                                                    "]",
                                                    "\xFF\xFE",
                                                    "\xEF\xBB\xBF",
                                                    kSkinKey + "=2",
                                                    kIncomeKey + "=9"};
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 60);
    std::string bytes;
    for (int n = length(random); n > 0; --n) bytes += pieces[pick(random)];
    return bytes;
}

class SaveStabilityTest : public LedgerFixture {
  protected:
    // One start and close over `bytes`; what the file holds afterwards.
    std::string StartAndClose(const std::string& bytes) {
        files_ = MemoryFileSystem();
        Store(bytes);
        app_.reset();
        messages_.choices = {1};  // 只读打开 for a file that cannot be held exactly
        App().LoadOnCreate();
        App().SaveOnClose();
        app_.reset();
        return Stored();
    }
};

TEST_F(SaveStabilityTest, SavesComeToRestForAnyBytes) {
    std::mt19937 random(20261230);
    int changedByFirstSave = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string original = RandomFile(random);
        const std::string first = StartAndClose(original);
        const std::string second = StartAndClose(first);
        const std::string third = StartAndClose(second);
        ASSERT_EQ(third, second) << "round " << i << ", stored:\n"
                                 << ::testing::PrintToString(original);
        if (first.find(kKeptHeader) == std::string::npos) {
            ASSERT_EQ(second, first) << "nothing kept, nothing to move; round " << i << ":\n"
                                     << ::testing::PrintToString(original);
        }
        changedByFirstSave += first != original;
    }
    EXPECT_GT(changedByFirstSave, 100) << "the cases reach the save's own changes";
}

}  // namespace
}  // namespace hetian::testing
