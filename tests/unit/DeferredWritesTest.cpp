// Deferred writes (a save's changed lines made again as they are written,
// not kept) give the very bytes that writing each line at once gives, for
// any file and any batch: keys found, new, repeated, written back to what
// they were, values with blanks, quotes and line breaks, sections missing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/datafile/ProfileEditor.h"

namespace hetian::profile {
namespace {

std::string RandomPiece(std::mt19937& random, const std::vector<std::string>& pieces) {
    return pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
}

TEST(DeferredWritesTest, GiveTheBytesOfWritingEachLineAtOnce) {
    const std::vector<std::string> filePieces = {
        "[s]", "[S]", "[t]", "k",    "K ", "1",  "2",  " 3",    "=",
        "v",   "\"",  " ",   "\r\n", "\n", "\r", ";c", "\x96|", std::string(1, '\0'),
        "==",  "|"};
    const std::vector<std::string> keys = {"k", "K", "1", "2", "3", "new", " 2"};
    const std::vector<std::string> values = {"v",   "w",   "",       " v",  "\"v\"",
                                             "a|b", "v  ", "x\r\ny", "[s]", "1=2"};
    std::mt19937 random(13);
    for (int round = 0; round < 4000; ++round) {
        std::string file;
        for (int n = std::uniform_int_distribution<int>(0, 30)(random); n > 0; --n)
            file += RandomPiece(random, filePieces);
        std::vector<std::pair<std::string, std::string>> batch;
        for (int n = std::uniform_int_distribution<int>(0, 8)(random); n > 0; --n)
            batch.emplace_back(RandomPiece(random, keys), RandomPiece(random, values));

        ProfileEditor atOnce(file, "s");
        for (const auto& [key, value] : batch) atOnce.Write(key, value);

        ProfileEditor later(file, "s");
        std::string remade;
        later.SetRemake([&](uint32_t token) -> std::string_view {
            remade = batch[token].second;  // the item source, asked again
            return remade;
        });
        for (size_t i = 0; i < batch.size(); ++i)
            later.WriteLater(batch[i].first, batch[i].second, static_cast<uint32_t>(i));
        std::string streamed;
        ASSERT_TRUE(later.ForEachPiece([&](std::string_view piece) {
            streamed.append(piece);
            return true;
        }));
        ASSERT_EQ(streamed, atOnce.Result())
            << "round " << round << ": " << ::testing::PrintToString(file);
        // "Changed" may be true for a batch whose bytes come out the same
        // (the writer then compares bytes); it is never false for a change.
        if (streamed != file) {
            EXPECT_TRUE(later.Changed()) << "round " << round;
        }
    }
}

TEST(DeferredWritesTest, AChangedLineIsNotKeptInMemory) {
    // 1,000 lines of 1,000 bytes changed: the deferred editor asks the
    // source again for each while writing, and holds none of them.
    std::string file = "[s]\r\n";
    for (int i = 0; i < 1000; ++i)
        file += std::to_string(i) + "=" + std::string(1000, 'a') + "\r\n";
    ProfileEditor editor(file, "s");
    int asked = 0;
    std::string remade;
    editor.SetRemake([&](uint32_t token) -> std::string_view {
        ++asked;
        remade = std::string(1000, static_cast<char>('b' + token % 20));
        return remade;
    });
    for (uint32_t i = 0; i < 1000; ++i)
        editor.WriteLater(std::to_string(i), std::string(1000, static_cast<char>('b' + i % 20)), i);
    EXPECT_TRUE(editor.HasDeferred());
    EXPECT_EQ(asked, 0) << "nothing made before the write";
    size_t bytes = 0;
    ASSERT_TRUE(editor.ForEachPiece([&](std::string_view piece) {
        bytes += piece.size();
        return true;
    }));
    EXPECT_EQ(asked, 1000);
    EXPECT_EQ(bytes, file.size());
}

}  // namespace
}  // namespace hetian::profile
