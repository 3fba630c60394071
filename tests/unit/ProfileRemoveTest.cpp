// Removing keys from the data file: a batch of writes and removals gives the
// bytes of one operation at a time, for any file; a removed key's line goes
// with its line end, one that hides a later line of its name is emptied
// instead; DataFile removes in the same replacement as its writes, and a
// removal of a key the file does not hold writes nothing.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "store/datafile/DataFile.h"
#include "store/datafile/ProfileEditor.h"
#include "support/MemoryFileSystem.h"

namespace hetian {
namespace {

using profile::ProfileEditor;

struct Op {
    bool remove;
    std::string key;
    std::string value;
};

void Apply(ProfileEditor& editor, const Op& op) {
    if (op.remove)
        editor.Remove(op.key);
    else
        editor.Write(op.key, op.value);
}

std::string Pick(std::mt19937& random, const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

TEST(ProfileRemoveTest, ABatchOfWritesAndRemovalsGivesTheBytesOfOneAtATime) {
    // Files made of pieces that make duplicate keys, keys in another case,
    // blank lines, comments, lines without "=" or without a line end, the
    // section twice.
    const std::vector<std::string> filePieces = {
        "[s]\r\n", "[S]\r\n", "[t]\r\n", "k=1\r\n",  "K =2\r\n", "1=a\r\n", "2=b\r\n", "1=c\r\n",
        "\r\n",    "\n",      ";c\r\n",  "just\r\n", "2=x",      " 3 = y ", "\r",      "[s]"};
    const std::vector<std::string> keys = {"k", "K", "1", "2", "3", "just", "new", " 2"};
    const std::vector<std::string> values = {"v", "", "a", "1=2", "x\r\ny", "[s]"};
    std::mt19937 random(27);
    for (int round = 0; round < 4000; ++round) {
        std::string file;
        for (int n = std::uniform_int_distribution<int>(0, 14)(random); n > 0; --n)
            file += Pick(random, filePieces);
        std::vector<Op> ops;
        for (int n = std::uniform_int_distribution<int>(1, 7)(random); n > 0; --n) {
            const bool remove = std::uniform_int_distribution<int>(0, 1)(random) == 0;
            ops.push_back({remove, Pick(random, keys), Pick(random, values)});
        }

        ProfileEditor batch(file, "s");
        for (const Op& op : ops) Apply(batch, op);
        // The same batch with its writes deferred, as a save makes them.
        ProfileEditor deferred(file, "s");
        deferred.SetRemake([&ops](uint32_t i) { return std::string_view(ops[i].value); });
        for (size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].remove)
                deferred.Remove(ops[i].key);
            else
                deferred.WriteLater(ops[i].key, ops[i].value, static_cast<uint32_t>(i));
        }
        std::string made;
        ASSERT_TRUE(deferred.ForEachPiece([&made](std::string_view piece) {
            made.append(piece);
            return true;
        }));
        std::string oneAtATime = file;
        for (const Op& op : ops) {
            ProfileEditor single(oneAtATime, "s");
            Apply(single, op);
            if (single.Changed())
                oneAtATime = single.Result();
        }
        std::string trace = "file \"" + file + "\", ops:";
        for (const Op& op : ops)
            trace +=
                op.remove ? " remove(" + op.key + ")" : " write(" + op.key + "=" + op.value + ")";
        ASSERT_EQ(batch.Changed() ? batch.Result() : file, oneAtATime) << trace;
        ASSERT_EQ(made, oneAtATime) << trace << " (deferred)";
        // A batch that changed no byte may still count as changed (a value
        // written and removed again); one that changed bytes always does.
        if (oneAtATime != file) {
            ASSERT_TRUE(batch.Changed()) << trace;
        }
    }
}

TEST(ProfileRemoveTest, TheLineGoesWithItsEndAndOneHidingAnotherIsEmptied) {
    struct Case {
        const char* what;
        std::string file;
        std::string key;
        std::string after;
    };
    const Case cases[] = {
        {"a key between others", "[s]\r\n1=a\r\n2=b\r\n3=c\r\n", "2", "[s]\r\n1=a\r\n3=c\r\n"},
        {"the last line, without an end", "[s]\r\n1=a\r\n2=b", "2", "[s]\r\n1=a\r\n"},
        {"spelled in another case", "[s]\r\nKey=1\r\n", "key", "[s]\r\n"},
        {"only in the first section of the name", "[s]\r\n[t]\r\nk=1\r\n[s]\r\nk=2\r\n", "k",
         "[s]\r\n[t]\r\nk=1\r\n[s]\r\nk=2\r\n"},
        {"a key that hides a later line of its name: emptied", "[s]\r\n9=\r\nx=1\r\n9=row\r\n", "9",
         "[s]\r\n9=\r\nx=1\r\n9=row\r\n"},
        {"the same, not yet empty", "[s]\r\n9=a\r\n9=row\r\n", "9", "[s]\r\n9=\r\n9=row\r\n"},
        {"a key the section does not hold", "[s]\r\n1=a\r\n", "2", "[s]\r\n1=a\r\n"},
    };
    for (const Case& c : cases) {
        ProfileEditor editor(c.file, "s");
        editor.Remove(c.key);
        EXPECT_EQ(editor.Changed() ? editor.Result() : c.file, c.after) << c.what;
        EXPECT_EQ(editor.Changed(), c.after != c.file) << c.what;
    }
}

TEST(ProfileRemoveTest, DataFileRemovesInTheReplacementOfItsWrites) {
    const std::filesystem::path path = "/p/data.ini";
    const std::string start = "[s]\r\nn=5\r\n1=a\r\n2=b\r\n3=c\r\n4=d\r\n5=e\r\n[t]\r\nk=1\r\n";
    testing::MemoryFileSystem files;
    files.SetFile(path, start);
    DataFile file(files, path);
    const std::vector<DataFile::Item> items = {{"n", "2"}, {"1", "A"}, {"2", "B"}};
    ASSERT_TRUE(file.WriteSections({{"s",
                                     items.size(),
                                     [&](size_t i, Text& key, Text& value) {
                                         key = items[i].key;
                                         value = items[i].value;
                                     },
                                     {"3", "4", "5", "6"}}}));
    EXPECT_EQ(files.ReplaceCount(), 1);
    std::string bytes;
    files.GetFile(path, bytes);
    EXPECT_EQ(bytes, "[s]\r\nn=2\r\n1=A\r\n2=B\r\n[t]\r\nk=1\r\n");
    // Nothing to remove: nothing written.
    EXPECT_TRUE(file.RemoveItem("s", "9"));
    EXPECT_TRUE(file.RemoveItem("u", "1"));
    EXPECT_EQ(files.ReplaceCount(), 1);
    // Nor is a file that could not be read replaced by a removal.
    files.SetUnreadable(path);
    EXPECT_FALSE(file.RemoveItem("s", "1"));
    files.SetUnreadable(path, false);
    files.GetFile(path, bytes);
    EXPECT_EQ(bytes, "[s]\r\nn=2\r\n1=A\r\n2=B\r\n[t]\r\nk=1\r\n");
}

}  // namespace
}  // namespace hetian
