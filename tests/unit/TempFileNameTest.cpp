// The temporary names of replacements, told again: what a killed run left
// for a file is recognised by its name, and nothing else is.
#include <gtest/gtest.h>

#include <string>

#include "store/files/TempFileName.h"

namespace hetian {
namespace {

namespace fs = std::filesystem;

TEST(TempFileNameTest, OnlyTheNamesGivenForTheFileAreTakenForItsTemporaries) {
    const fs::path name = fs::u8path(u8"\u6570\u636e.ini");  // 数据.ini
    const fs::path given = TempFileName(fs::path("folder") / name, 4242).filename();
    uint32_t id = 0;
    ASSERT_TRUE(IsTempFileNameOf(name, given, &id)) << given.u8string();
    EXPECT_EQ(id, 4242u);

    struct Case {
        std::string candidate;  // UTF-8, after the data file's name
        bool ours;
        uint32_t id;
    };
    const Case cases[] = {
        {".1.1.tmp", true, 1},
        {".0.7.tmp", true, 0},
        {".4294967295.12.tmp", true, 4294967295u},
        {".4294967296.12.tmp", false, 0},  // beyond 32 bits: no id of ours
        {".12.tmp", false, 0},
        {".1.2.3.tmp", false, 0},
        {"..12.tmp", false, 0},
        {".12..tmp", false, 0},
        {".x.1.tmp", false, 0},
        {".1.x.tmp", false, 0},
        {".1.1.tmp.bak", false, 0},
        {".1.1.TMP", false, 0},
        {".tmp", false, 0},
        {"1.1.tmp", false, 0},  // "数据.ini1.1.tmp"
        {".-1.1.tmp", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate);
        uint32_t got = 99;
        const fs::path candidate = fs::u8path(name.u8string() + c.candidate);
        EXPECT_EQ(IsTempFileNameOf(name, candidate, &got), c.ours);
        EXPECT_EQ(got, c.ours ? c.id : 99u) << "the id is set only for a name of ours";
    }
    // Another file's temporaries are not this file's, even where one name
    // begins with the other.
    EXPECT_FALSE(IsTempFileNameOf(name, fs::u8path("other.ini.1.1.tmp")));
    EXPECT_FALSE(IsTempFileNameOf(fs::u8path("a.ini"), fs::u8path("b.ini.1.1.tmp")));
    EXPECT_FALSE(IsTempFileNameOf(fs::u8path("a.ini"), fs::u8path("a.ini.bak.1.1.tmp")));
    EXPECT_FALSE(IsTempFileNameOf(fs::u8path("a.ini"), fs::u8path("b.a.ini.1.1.tmp")));
}

}  // namespace
}  // namespace hetian
