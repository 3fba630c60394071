// DataFile beyond the recorded vectors: batches against single writes, the
// snapshot against single reads, the row numbers a loader visits, failures of
// the file layer, many threads on one file, and the program's full scale.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Conversions.h"
#include "store/datafile/DataFile.h"
#include "support/MemoryFileSystem.h"

namespace hetian::testing {
namespace {

// The parent folder matters as well as the file: the failure tests make kPath.parent_path(), here
// /program, read-only or remove it altogether.
const std::filesystem::path kPath = "/program/data.ini";
const std::string kSection = "\xCA\xFD\xBE\xDD";  // 数据
// Ends in CR LF; the start file with LF line ends cuts those last two bytes off with substr and
// adds its own "\n".
const std::string kHeader = "[" + kSection + "]\r\n";
const std::string kCount = "\xD7\xDC\xCA\xFD";  // 总数
const std::string kSkin = "\xC6\xA4\xB7\xF4";   // 皮肤

// Takes the bytes straight from the file system, not through DataFile, so the tests compare exact
// spacing and line ends. A missing file gives nullopt and an empty one gives "", which keeps
// "nothing was created" apart from "an empty file was created".
std::optional<std::string> Stored(const MemoryFileSystem& files) {
    std::string bytes;
    if (!files.GetFile(kPath, bytes))
        return std::nullopt;
    return bytes;
}

// Starting files for the batch and snapshot tables; nullopt: no file.
const std::vector<std::optional<std::string>> kStartFiles = {
    std::nullopt,
    "",
    kHeader + kCount + "=5\r\n1=old1|\r\n2=old2|\r\n3=old3|\r\n4=old4|\r\n5=old5|\r\n",
    // Odd spacing, comments, a line without "=", blank lines, a later section.
    "; top\r\n[ " + kSection +
        " ] junk\r\n  1 =  \"q\"  \r\nJUST\r\n;c=1\r\n\r\n[t]\r\nx=y\r\n\r\n",
    // LF line ends, no line end at the very end.
    "[a]\nk=1\n" + kHeader.substr(0, kHeader.size() - 2) + "\n1=a\n2=b",
    // The section twice; keys only in its second occurrence cannot be reached.
    kHeader + "A=1\r\n[x]\r\nb=0\r\n" + kHeader + "b=2\r\n",
    // Only the part above the first header and another section.
    "k0=pre\r\n[other]\r\n1=o\r\n",
    // Keys spelled in another case, a GBK key whose second byte is "|".
    kHeader + "Key=1\r\n\x96|=dong\r\n\r\n\r\n",
};

// One list of writes into kSection. The order of items is part of the case: with a repeated key,
// as in 1=a, 2=b, 1=c, the later write has to see what the earlier one left.
struct Batch {
    const char* what;
    std::vector<DataFile::Item> items;
};

// Every batch runs from every entry of kStartFiles, so a new entry in either table multiplies the
// cases: 8 starting files and 15 batches give 120 comparisons. An entry therefore has to make
// sense from any start, including no file.
const std::vector<Batch> kBatches = {
    {"a grid save", {{kCount, "3"}, {"1", "new1|"}, {"2", "new2|"}, {"3", "new3|"}}},
    {"the same key twice", {{"1", "a"}, {"2", "b"}, {"1", "c"}, {"9", "x"}, {"9", "y"}}},
    {"keys that differ in ASCII case", {{"key", "1"}, {"KEY", "2"}, {"just", "3"}, {"Just", "4"}}},
    {"values already stored", {{"1", "old1|"}, {kCount, "5"}, {"1", "q"}, {"1", "\"q\""}}},
    {"blanks around keys and values",
     {{" 7 ", "  v  "}, {"7", "w"}, {"\t8", "\tx\t"}, {"8 ", "x\t"}}},
    {"a key with '=' then its first part", {{"a=b", "v"}, {"a", "w"}, {"a=b", "z"}}},
    {"a value with a line break makes a key", {{"k", "a\r\nb=c"}, {"b", "d"}, {"k", "e"}}},
    // One write at a time, the first gives a last line without a line end
    // its CR LF, which the second keeps.
    {"a value changed and back again", {{"2", "x"}, {"2", "b"}, {"1", "x"}, {"1", "old1|"}}},
    {"a value with a lone LF and a CR", {{"k", "x\ny=1\rz=2"}, {"z", "3"}, {"y", "4"}}},
    {"a key that reads as a header", {{"[x]", "1"}, {"n", "2"}, {"x", "3"}}},
    {"a value that makes a header", {{"h", "1\r\n[" + kSection + "2]"}, {"after", "v"}}},
    {"NUL bytes in a key and a value",
     {{std::string("n\0x", 3), "1"}, {"n", "2"}, {"v", std::string("a\0b", 3)}, {"v", "a"}}},
    {"the empty key and leading control bytes", {{"", "e"}, {"\x01k", "1"}, {"k", "2"}, {"", "f"}}},
    {"GBK keys",
     {{"\x96|", "east"},
      {"\x81"
       "A",
       "1"},
      {"\x81"
       "a",
       "2"},
      {kSkin, "4"}}},
    {"an empty batch", {}},
};

// Single writes serve as the reference, so no expected bytes are spelled out here. The test proves
// that the two ways agree; whether the shared result is right has to come from tests with literal
// bytes.
TEST(DataFileWriteItemsTest, GivesTheBytesOfSingleWritesWithOneReplacement) {
    for (const std::optional<std::string>& start : kStartFiles) {
        for (const Batch& batch : kBatches) {
            SCOPED_TRACE(std::string(batch.what) + ", from " +
                         (start ? "\"" + *start + "\"" : std::string("no file")));
            // Two separate file systems with the same start, so that neither way of writing sees
            // the other's file and the replacement count below belongs to the batch alone.
            MemoryFileSystem one;
            MemoryFileSystem all;
            if (start) {
                one.SetFile(kPath, *start);
                all.SetFile(kPath, *start);
            }
            DataFile single(one, kPath);
            for (const DataFile::Item& item : batch.items)
                ASSERT_TRUE(single.WriteItem(kSection, item.key, item.value));
            DataFile batched(all, kPath);
            ASSERT_TRUE(batched.WriteItems(kSection, batch.items));
            // The comparison is between optionals, so it also covers the absence of a file: an
            // empty batch from no file must leave no file, just as a loop over no single writes
            // does.
            EXPECT_EQ(Stored(all), Stored(one));
            // At most one rather than exactly one, because a batch that changes nothing, such as
            // the empty one, is expected to replace nothing.
            EXPECT_LE(all.ReplaceCount(), 1);
        }
    }
}

TEST(DataFileWriteItemsTest, ABatchIntoAnotherSectionLeavesTheFirstAlone) {
    MemoryFileSystem files;
    files.SetFile(kPath, kHeader + "1=a\r\n");
    DataFile file(files, kPath);
    ASSERT_TRUE(file.WriteItems("kept", {{"1", "x"}, {"2", "y"}}));
    // By now [kept] follows the section, so the new key cannot simply go at the end of the file.
    // 2=b has to land after 1=a and before the [kept] header, otherwise it would belong to the
    // wrong section.
    ASSERT_TRUE(file.WriteItems(kSection, {{"2", "b"}}));
    EXPECT_EQ(Stored(files), kHeader + "1=a\r\n2=b\r\n[kept]\r\n1=x\r\n2=y\r\n");
}

TEST(DataFileNoChangeTest, AWriteThatChangesNothingLeavesTheFileUntouched) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<DataFile::Item> items;
    };
    // Some of these files are spelled differently from what a fresh write produces. Writing v over
    // "k = v " with a lone LF must leave the blanks and the LF in place, because the value stored
    // is already v. In the case that goes to w and back to v, only the end state of the batch
    // counts, not the steps between.
    const std::vector<Case> cases = {
        {"the stored value", kHeader + "k = v \n", {{"k", "v"}}},
        {"the stored value in quotes", kHeader + "k=\"v\"\r\n", {{"K", "\"v\""}}},
        {"a line written again as it is", kHeader + "k=v  \r\n", {{"k", "v  "}}},
        {"a value and back again", kHeader + "k=v\r\n", {{"k", "w"}, {"k", "v"}}},
        {"an empty batch", "junk", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        files.SetFile(kPath, c.file);
        DataFile file(files, kPath);
        EXPECT_TRUE(file.WriteItems(kSection, c.items));
        // The byte check alone would miss a file replaced by an identical copy; the count catches
        // it. The starting SetFile is not counted as a replacement.
        EXPECT_EQ(files.ReplaceCount(), 0);
        EXPECT_EQ(Stored(files), c.file);
    }
}

TEST(DataFileMarkTest, AWriteNeverMakesAGbkFileBeginWithAByteOrderMark) {
    // Such a file would be read as UTF-8 or UTF-16 text: the first case as a
    // file whose key lost its spelling, the others as files that cannot be
    // read exactly, which no write may replace.
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::vector<DataFile::Item> items;
    };
    // The UTF-8 mark and the UTF-16LE mark. Both are used as the start of a key, since a key on
    // the first line supplies the first bytes of the file.
    const std::string marks[] = {"\xEF\xBB\xBF", "\xFF\xFE"};
    for (const std::string& mark : marks) {
        // Built anew for each mark because the keys and one of the files contain it. The writes go
        // to section "", the part above the first header, where a new key can become the first
        // line. The first item of each case has to carry the mark, since the single-write run uses
        // only that item.
        const std::vector<Case> cases = {
            {"a new file", std::nullopt, {{mark, "v"}}},
            {"a new key above the first header", kHeader + "1=a\r\n", {{mark + "k", "v"}}},
            // The key's line is made as the file is written; it is written
            // with the key as it reads, without the blank before it.
            {"an existing first key after a blank", " " + mark + "=1\r\n", {{mark, "2"}}},
            {"a batch whose first key does it",
             "[x]\r\n\xB6\xAB=1\r\n",
             {{mark + "k", "v"}, {"k2", "w"}}},
        };
        for (const Case& c : cases) {
            // The trace names the mark by its length, 3 for UTF-8 and 2 for UTF-16LE, as the bytes
            // themselves do not print readably.
            SCOPED_TRACE(std::string(c.what) + ", mark " + std::to_string(mark.size()));
            for (bool batch : {false, true}) {
                MemoryFileSystem files;
                if (c.file)
                    files.SetFile(kPath, *c.file);
                DataFile file(files, kPath);
                EXPECT_FALSE(batch ? file.WriteItems("", c.items)
                                   : file.WriteItem("", c.items[0].key, c.items[0].value));
                // The refusal covers the whole batch: k2=w would be harmless alone, but it must
                // not be stored when the key beside it is refused. For the case without a file,
                // nothing may be created.
                EXPECT_EQ(Stored(files), c.file);
            }
        }
    }
    // Below the first line the same bytes are only a key.
    MemoryFileSystem files;
    files.SetFile(kPath, "k=1\r\n");
    DataFile file(files, kPath);
    // The existing k=1 stays the first line, so the file still begins with "k" and the write is
    // accepted. The rule concerns the first bytes of the file, not the key as such.
    ASSERT_TRUE(file.WriteItem("", marks[0], "v"));
    EXPECT_EQ(Stored(files), "k=1\r\n" + marks[0] + "=v\r\n");
}

// Reads of many kinds of names, from every starting file.
const std::vector<std::pair<std::string, std::string>> kReads = {
    {kSection, kCount},
    {kSection, "1"},
    {kSection, "2"},
    {kSection, "5"},
    {kSection, "key"},
    {kSection, "KEY"},
    {kSection, "just"},
    {kSection, "b"},
    {kSection, "A"},
    {kSection, "a"},
    {kSection, "\x96|"},
    {kSection, "\x96"},
    {"a", "k"},
    {"A", "K"},
    {"t", "x"},
    {"T", "x "},
    {"other", "1"},
    {"x", "b"},
    {"", "k0"},
    {" " + kSection, "\t1"},
    {kSection, ""},
    {kSection, "  "},
    {"\x01" + kSection, "1"},
    {"missing", "1"},
};

TEST(DataFileSnapshotTest, ReadsWhatSingleReadsGive) {
    for (const std::optional<std::string>& start : kStartFiles) {
        SCOPED_TRACE(start ? "\"" + *start + "\"" : std::string("no file"));
        MemoryFileSystem files;
        if (start)
            files.SetFile(kPath, *start);
        DataFile file(files, kPath);
        // One snapshot answers all the reads below, while file.ReadItem is asked afresh each time.
        // Nothing writes in between, so any difference comes from the lookup itself.
        const DataFile::Snapshot snapshot = file.TakeSnapshot();
        for (const auto& [section, key] : kReads) {
            SCOPED_TRACE("[" + section + "] " + key);
            EXPECT_EQ(snapshot.ReadItem(section, key), file.ReadItem(section, key));
        }
    }
}

TEST(DataFileSnapshotTest, KeepsTheFileAsItWasWhenTaken) {
    MemoryFileSystem files;
    files.SetFile(kPath, kHeader + "1=before\r\n");
    DataFile file(files, kPath);
    const DataFile::Snapshot snapshot = file.TakeSnapshot();
    ASSERT_TRUE(file.WriteItem(kSection, "1", "after"));
    ASSERT_TRUE(file.WriteItem(kSection, "2", "new"));
    EXPECT_EQ(snapshot.ReadItem(kSection, "1"), "before");
    EXPECT_EQ(snapshot.ReadItem(kSection, "2"), "");
    // The bound of 10 would admit row 2, so its absence shows that the row numbers also come from
    // the bytes held since the snapshot was taken.
    EXPECT_EQ(snapshot.RowNumbers(kSection, 10), std::vector<int32_t>{1});
}

TEST(DataFileSnapshotTest, RowNumbersAreTheKeysThatReadAsRowNumbers) {
    struct Case {
        const char* what;
        std::string file;
        // An inclusive upper bound: with 2, a file holding rows 1, 2 and 3 gives {1, 2}. Zero and
        // negative bounds give no rows.
        int32_t maxRow;
        std::vector<int32_t> rows;
    };
    const std::string body = kCount + "=9\r\n";
    // Rows come back in ascending numeric order, not in file or text order: keys 3, 1, 10 give {1,
    // 3, 10}. They are taken from the keys alone, as most of these files have no count line. A key
    // has to be spelled just as the number is written, so 01 and +3 do not count, and 2147483648,
    // one beyond int32_t, must be left out rather than wrap round.
    const std::vector<Case> cases = {
        {"rows in order, bounded", kHeader + body + "1=a\r\n2=b\r\n3=c\r\n", 2, {1, 2}},
        {"rows out of order", kHeader + "3=c\r\n1=a\r\n10=j\r\n", 100, {1, 3, 10}},
        {"a gap", kHeader + "1=a\r\n3=c\r\n", 3, {1, 3}},
        {"blanks around the key", kHeader + " 2 =b\r\n\t4\t=d\r\n", 9, {2, 4}},
        {"not decimal row keys",
         kHeader + "01=a\r\n+3=c\r\n0=z\r\n-1=m\r\n3a=c\r\n\xA3\xB1=f\r\n",
         9,
         {}},
        {"a key twice", kHeader + "1=a\r\n1=b\r\n", 9, {1}},
        {"a line without '=' cannot be read", kHeader + "4\r\n5=\r\n", 9, {5}},
        {"a line without '=' hides a later key", kHeader + "4\r\n4=d\r\n", 9, {}},
        {"keys of other sections", "1=top\r\n[x]\r\n2=b\r\n" + kHeader + "3=c\r\n", 9, {3}},
        {"a repeated section is not reached",
         kHeader + "1=a\r\n[x]\r\n" + kHeader + "2=b\r\n",
         9,
         {1}},
        {"the largest numbers",
         kHeader + "2147483647=a\r\n2147483648=b\r\n99999999999=c\r\n",
         2147483647,
         {2147483647}},
        {"no rows asked for", kHeader + "1=a\r\n", 0, {}},
        {"a negative bound", kHeader + "1=a\r\n", -5, {}},
        {"no such section", "[y]\r\n1=a\r\n", 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        files.SetFile(kPath, c.file);
        DataFile file(files, kPath);
        const DataFile::Snapshot snapshot = file.TakeSnapshot();
        EXPECT_EQ(snapshot.RowNumbers(kSection, c.maxRow), c.rows);
        // Each number given is a key that single reads find.
        for (int32_t r : c.rows)
            EXPECT_EQ(snapshot.ReadItem(kSection, IntToText(r)),
                      file.ReadItem(kSection, IntToText(r)));
    }
}

TEST(DataFileFailureTest, AFailedReadOrReplacementChangesNothing) {
    const std::string before = kHeader + "1=a\r\n";
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they
        // reach kPath because it is a namespace-scope constant.
        void (*inject)(MemoryFileSystem&);
        int replaces;  // replacement attempts expected
    };
    // The count tells where a write must stop. A write first reads and then replaces: if operation
    // 1 fails, no replacement may be tried (0), because the old contents are unknown; if only
    // operation 2 onwards fails, the read succeeds and one replacement is tried (1). A batch has
    // the same counts as a single item, and a failed replacement is not tried again.
    const std::vector<Case> cases = {
        {"unreadable file", [](MemoryFileSystem& f) { f.SetUnreadable(kPath); }, 0},
        {"every replacement fails", [](MemoryFileSystem& f) { f.FailReplaces(true); }, 1},
        {"read-only folder", [](MemoryFileSystem& f) { f.SetFolderReadOnly(kPath.parent_path()); },
         1},
        {"the read works, the replacement fails",
         [](MemoryFileSystem& f) { f.FailFromOperation(2); }, 1},
        {"every operation fails", [](MemoryFileSystem& f) { f.FailFromOperation(1); }, 0},
        {"the disk fills up mid-write", [](MemoryFileSystem& f) { f.FailNextReplaceAfterBytes(7); },
         1},
    };
    for (const Case& c : cases) {
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (batch ? ", a batch" : ", one item"));
            MemoryFileSystem files;
            files.SetFile(kPath, before);
            c.inject(files);
            DataFile file(files, kPath);
            EXPECT_FALSE(batch ? file.WriteItems(kSection, {{"1", "b"}, {"2", "c"}})
                               : file.WriteItem(kSection, "1", "b"));
            EXPECT_EQ(files.ReplaceCount(), c.replaces);
            // Stored still gets the bytes while the file is set unreadable, so the injected
            // failure affects DataFile's reads but not this check.
            EXPECT_EQ(Stored(files), before);
        }
    }
}

TEST(DataFileFailureTest, AnUnreadableFileReadsAsEmpty) {
    MemoryFileSystem files;
    files.SetFile(kPath, kHeader + "1=a\r\n");
    files.SetUnreadable(kPath);
    DataFile file(files, kPath);
    // A reader cannot tell this "" from a missing item or an empty value; the failure does not
    // show in the value.
    EXPECT_EQ(file.ReadItem(kSection, "1"), "");
    const DataFile::Snapshot snapshot = file.TakeSnapshot();
    EXPECT_EQ(snapshot.ReadItem(kSection, "1"), "");
    EXPECT_TRUE(snapshot.RowNumbers(kSection, 10).empty());
}

TEST(DataFileFailureTest, AMarkedFileGbkCannotHoldReadsAsItDecodesAndIsNeverWritten) {
    // UTF-16LE "[s]\r\nk=v\r\n" and one byte more: what a read-only run
    // shows, a read gives too (as its snapshot does); no write replaces it.
    std::string bytes = "\xFF\xFE";
    // Each ASCII character followed by a NUL byte is one UTF-16LE unit, so the ten characters take
    // 20 bytes after the two-byte mark.
    for (char c : std::string("[s]\r\nk=v\r\n")) bytes += std::string{c, '\0'};
    // Half a unit, which brings the file to 23 bytes. The text before it still decodes, but
    // writing the decoded text back could not reproduce this byte.
    bytes += "\x41";
    MemoryFileSystem files;
    files.SetFile(kPath, bytes);
    DataFile file(files, kPath);
    EXPECT_EQ(file.ReadItem("s", "k"), "v");
    const DataFile::Snapshot snapshot = file.TakeSnapshot();
    // Read() reports the failure even though the lookup below still finds the value, so code that
    // must know whether the file was read exactly has to ask Read() and not judge by the items.
    EXPECT_EQ(snapshot.Read(), ReadResult::Failed);
    EXPECT_EQ(snapshot.ReadItem("s", "k"), "v");
    EXPECT_FALSE(file.WriteItem("s", "k", "w"));
    EXPECT_FALSE(file.RemoveItem("s", "k"));
    EXPECT_EQ(Stored(files), bytes);
}

TEST(DataFileFailureTest, AMissingFolderFailsTheWriteAndCreatesNothing) {
    MemoryFileSystem files;
    files.RemoveFolder(kPath.parent_path());
    DataFile file(files, kPath);
    EXPECT_FALSE(file.WriteItem(kSection, "1", "a"));
    EXPECT_EQ(Stored(files), std::nullopt);
    EXPECT_EQ(file.ReadItem(kSection, "1"), "");
}

// Each write reads the whole file and replaces it, so two threads starting from the same bytes
// would lose one of the two keys. All threads share one DataFile, and the keys are distinct, so
// any missing key means such a loss.
TEST(DataFileConcurrencyTest, ThreadsWritingDistinctKeysLoseNothing) {
    MemoryFileSystem files;
    DataFile file(files, kPath);
    constexpr int kThreads = 8;
    constexpr int kKeysEach = 60;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; file
        // is captured by reference so that they all use the same object.
        threads.emplace_back([&file, t] {
            for (int k = 0; k < kKeysEach; ++k) {
                const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
                // Even k uses single writes and odd k uses batches of two, so both ways run
                // against each other. The 480 loop steps leave 480 keys plus 240 with the suffix
                // "b", 720 in all.
                if (k % 2 == 0)
                    file.WriteItem(kSection, key, key);
                else
                    file.WriteItems(kSection, {{key, key}, {key + "b", key}});
                // Its own write is there when the thread reads it back.
                EXPECT_EQ(file.ReadItem(kSection, key), key);
            }
        });
    }
    // The joins must come before the snapshot, which would otherwise miss late writes, and before
    // file goes out of scope while threads still refer to it.
    for (std::thread& thread : threads) thread.join();
    const DataFile::Snapshot snapshot = file.TakeSnapshot();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeysEach; ++k) {
            const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
            EXPECT_EQ(snapshot.ReadItem(kSection, key), key);
            if (k % 2 == 1) {
                EXPECT_EQ(snapshot.ReadItem(kSection, key + "b"), key);
            }
        }
    }
}

// The program's largest ledger: 100,000 rows saved into a new file and over a
// file that holds them, each in one replacement, then loaded again.
TEST(DataFileScaleTest, AHundredThousandRowsSaveAndLoadWhole) {
    constexpr int32_t kRows = 100000;
    // The row number is part of the value, so a value stored under the wrong key shows up. The
    // text also holds a GBK character whose second byte is "|", the same byte that separates the
    // fields.
    auto rowLine = [](int32_t r, const std::string& tag) {
        return tag + IntToText(r) + "|\xD0\xC7\xBA\xD3|www.example.com|\x96|" +
               std::string(16, '|');
    };
    // The count comes first and the rows ascend, which is the order expected() lists them in; in a
    // new file, keys are laid down in the order of the items.
    auto save = [&](const std::string& tag) {
        std::vector<DataFile::Item> items;
        items.push_back({kCount, IntToText(kRows)});
        for (int32_t r = 1; r <= kRows; ++r) items.push_back({IntToText(r), rowLine(r, tag)});
        return items;
    };
    auto expected = [&](const std::string& tag) {
        std::string bytes = kHeader + kCount + "=" + IntToText(kRows) + "\r\n";
        for (int32_t r = 1; r <= kRows; ++r) bytes += IntToText(r) + "=" + rowLine(r, tag) + "\r\n";
        return bytes;
    };
    MemoryFileSystem files;
    DataFile file(files, kPath);
    ASSERT_TRUE(file.WriteItems(kSection, save("old")));
    ASSERT_EQ(Stored(files), expected("old"));
    // The tags "old" and "new" have the same length, so the file keeps its size and only the
    // comparison of bytes shows that every row was replaced.
    ASSERT_TRUE(file.WriteItems(kSection, save("new")));
    ASSERT_EQ(Stored(files), expected("new"));
    // Two saves of 100,001 items each, yet one replacement per save; writing item by item would
    // rewrite this large file for each row.
    EXPECT_EQ(files.ReplaceCount(), 2);

    const DataFile::Snapshot snapshot = file.TakeSnapshot();
    const std::vector<int32_t> rows = snapshot.RowNumbers(kSection, kRows);
    // Has to stop the test on failure, since the loop below indexes rows up to kRows - 1. The
    // ASSERTs in the loop likewise stop at the first wrong row instead of reporting up to 100,000
    // of them.
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
    for (int32_t r = 1; r <= kRows; ++r) {
        ASSERT_EQ(rows[static_cast<size_t>(r - 1)], r);
        ASSERT_EQ(snapshot.ReadItem(kSection, IntToText(r)), rowLine(r, "new"));
    }
}

}  // namespace
}  // namespace hetian::testing
