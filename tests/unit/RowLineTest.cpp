// The stored row line: what a save writes for a row, and how a load splits a
// stored value again. A row that does not split back into its 19 cells is
// lost from view at the next start, so both directions are checked.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "store/datafile/RowLine.h"

namespace hetian {
namespace {

const std::string kDong = "\x96\x7C";  // 東: its second byte is "|"

std::string Pipes(int n) {
    return std::string(static_cast<size_t>(n), '|');
}

RecordGrid::Row RowOf(std::vector<std::pair<int, std::string>> cells) {
    RecordGrid::Row row;
    for (auto& [column, text] : cells) row[column] = text;
    return row;
}

struct FormatCase {
    const char* what;
    RecordGrid::Row row;
    std::string line;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.what;
}

class FormatRowLineTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRowLineTest, WritesColumnsOneToNineteenEachFollowedByABar) {
    EXPECT_EQ(FormatRowLine(GetParam().row), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatRowLineTest,
    ::testing::Values(FormatCase{"all cells empty", RecordGrid::Row{}, Pipes(19)},
                      FormatCase{"column 0 is not stored", RowOf({{0, "7"}}), Pipes(19)},
                      FormatCase{"a in column 1, b in column 19", RowOf({{1, "a"}, {19, "b"}}),
                                 "a" + Pipes(18) + "b|"},
                      FormatCase{"empty column 19 ends in two bars", RowOf({{18, "x"}}),
                                 Pipes(17) + "x||"},
                      FormatCase{"a cell of 東", RowOf({{2, kDong}}), "|" + kDong + Pipes(18)}));

struct ParseCase {
    const char* what;
    std::string line;
    std::vector<std::string> fields;
};
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.what;
}

class ParseRowLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRowLineTest, SplitsAtBarsOnCharacterBoundaries) {
    std::vector<Text> fields = ParseRowLine(GetParam().line);
    EXPECT_EQ(fields, GetParam().fields);
}

std::vector<std::string> Fields(int n, const std::string& each = "") {
    return std::vector<std::string>(static_cast<size_t>(n), each);
}
std::vector<std::string> With(std::vector<std::string> fields, size_t at, std::string text) {
    fields[at] = std::move(text);
    return fields;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseRowLineTest,
    ::testing::Values(
        ParseCase{"empty text gives no field", "", {}},
        ParseCase{"no bar: one field", "abc", {"abc"}},
        ParseCase{"19 bars: 19 empty fields", Pipes(19), Fields(19)},
        ParseCase{"trailing bar adds no field", "a|", {"a"}},
        ParseCase{"adjacent bars give an empty field", "a||b", {"a", "", "b"}},
        ParseCase{"18 bars without a trailing one: 19 fields",
                  "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19",
                  {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                   "16", "17", "18", "19"}},
        ParseCase{"東 stays one field", kDong + "|" + kDong + "|", {kDong, kDong}},
        // The bytes of 東 at the very end are a lone lead byte and the bar
        // that every save writes after a cell: read so, the line is stable
        // under save and load (the bytes are the same either way).
        ParseCase{"a lead byte before the last bar ends the cell", "a|" + kDong, {"a", "\x96"}},
        ParseCase{"東 at the end with its own bar", "a|" + kDong + "|", {"a", kDong}},
        ParseCase{"other second bytes that look like ASCII",
                  "\x81\x5D|\x81\x41|",
                  {"\x81\x5D", "\x81\x41"}},
        // No stored byte is dropped: saved back as "b\x96|", the line reads
        // the same again (the lead byte before the last bar ends the cell).
        ParseCase{"a lone lead byte at the end stays in the last field", "a|b\x96", {"a", "b\x96"}},
        ParseCase{
            "a lone lead byte after the last bar is a field of its own", "a|\x96", {"a", "\x96"}},
        ParseCase{"fields are not trimmed", " a | b |", {" a ", " b "}},
        ParseCase{"a bar inside a cell gives 20 fields", "x|y" + Pipes(19),
                  With(With(Fields(20), 0, "x"), 1, "y")}));

// A stored line whose last byte is a lone lead byte (a crafted or damaged
// file) loads as a row that saves back into a line giving the same row.
TEST(RowLineTest, ALineEndingInALoneLeadByteSavesBackAsItLoaded) {
    for (const std::string& line :
         {Pipes(18) + "w\x85", Pipes(18) + "\x85", "a" + Pipes(18) + kDong + "\x96"}) {
        const std::vector<Text> fields = ParseRowLine(line);
        ASSERT_EQ(fields.size(), static_cast<size_t>(kRowLineFields));
        RecordGrid::Row row;
        for (int c = 1; c < RecordGrid::kColumns; ++c) row[c] = fields[static_cast<size_t>(c - 1)];
        EXPECT_EQ(ParseRowLine(FormatRowLine(row)), fields);
    }
}

TEST(RowLineTest, EveryRowWithoutBarsOrLineBreaksRoundTrips) {
    // Cells of many kinds, each in every column once: ASCII, GBK with
    // second bytes "|", "[" and "]", blanks inside and at the end, empty.
    const std::vector<std::string> samples = {"",
                                              "0",
                                              "12.5",
                                              "2026-12-30",
                                              kDong,
                                              "\xB1\xE3\x5B\x81\x5D",
                                              "a b ",
                                              "www.example.com",
                                              "\xA3\xB1\xA3\xB2",
                                              "\xD2\xD1\xB5\xBD\xD5\xCB"};
    for (size_t shift = 0; shift < samples.size(); ++shift) {
        RecordGrid::Row row;
        for (int c = 1; c < RecordGrid::kColumns; ++c)
            row[c] = samples[(static_cast<size_t>(c) + shift) % samples.size()];
        // A leading blank of field 1 does not survive the file; none here.
        const std::vector<Text> fields = ParseRowLine(FormatRowLine(row));
        ASSERT_EQ(fields.size(), static_cast<size_t>(kRowLineFields)) << "shift " << shift;
        for (int c = 1; c < RecordGrid::kColumns; ++c)
            EXPECT_EQ(fields[static_cast<size_t>(c - 1)], row[c]) << "column " << c;
    }
}

}  // namespace
}  // namespace hetian
