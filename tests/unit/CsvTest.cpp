// The ledger as CSV and back: the exported bytes (BOM, CR LF, RFC 4180
// quoting, the 20 captions), and the import of files as spreadsheets save
// them (UTF-8 with or without a BOM, GBK, columns in any order).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "core/Texts.h"
#include "store/csv/CsvExport.h"
#include "store/csv/CsvImport.h"
#include "store/csv/TextEncoding.h"

namespace hetian {
namespace {

// The header line as the export writes it (UTF-8, no BOM, no line end).
std::string Utf8Header() {
    std::string line;
    for (int c = 0; c < RecordGrid::kColumns; ++c) {
        // The comma goes before each caption except the first, so the line has 19 commas and none
        // at its end.
        if (c > 0)
            line.push_back(',');
        // The captions are held in GBK, while the expected file is UTF-8.
        line += GbkToUtf8(texts::kColumns[c].header);
    }
    return line;
}

// The grid column of a caption (given in UTF-8), or -1.
int ColumnOfCaptionForTest(const std::string& utf8) {
    // The comparison is made in GBK, the encoding the captions are held in, so the argument is
    // converted rather than the table.
    for (int c = 0; c < RecordGrid::kColumns; ++c)
        if (Utf8ToGbk(utf8) == texts::kColumns[c].header)
            return c;
    return -1;
}

TEST(CsvExport, BomHeaderAndQuotedFieldsWithCrLf) {
    RecordGrid grid;
    grid.InsertRow(0, "1");
    grid.SetCell(0, 2, Utf8ToGbk("A站,\"好\"站"));     // a comma and quotes
    grid.SetCell(0, 4, Utf8ToGbk("满100减20｜首单"));  // the stored form of "|"
    grid.InsertRow(1, "2");
    const std::string csv = LedgerToCsv(grid);
    // A row always has 19 commas. In the first one, four stand before column 4 and the 15 appended
    // ones stand for the empty columns 5 to 19; the second has only its number, so all 19 follow
    // it.
    const std::string expected = "\xEF\xBB\xBF" + Utf8Header() + "\r\n" +
                                 "1,,\"A站,\"\"好\"\"站\",,满100减20｜首单" + std::string(15, ',') +
                                 "\r\n" + "2" + std::string(19, ',') + "\r\n";
    EXPECT_EQ(csv, expected);
}

TEST(CsvExport, FieldsAreQuotedOnlyWhenTheyNeedIt) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A comma, a quote or a line break forces quoting, while outer blanks and Chinese text do not.
    // A lone quote becomes four: the enclosing pair and the doubled one inside.
    const Case cases[] = {
        {"", ""},           {"plain", "plain"},       {"a,b", "\"a,b\""},
        {"\"", "\"\"\"\""}, {"a\r\nb", "\"a\r\nb\""}, {"a\nb", "\"a\nb\""},
        {" x ", " x "},     {"中文", "中文"},
    };
    for (const Case& c : cases) {
        std::string line;
        AppendCsvField(line, c.in);
        EXPECT_EQ(line, c.out) << c.in;
    }
}

TEST(TextEncoding, ToldApartByValidity) {
    struct Case {
        std::string bytes;
        FileEncoding encoding;
        // Counted even when the encoding turns out to be Unknown, since the BOM is taken off
        // before the rest is judged.
        size_t bomStripped;
    };
    const std::string utf8 = "日期,网站名称";
    const std::string gbk = Utf8ToGbk(utf8);
    const Case cases[] = {
        {"\xEF\xBB\xBF" + utf8, FileEncoding::Utf8, 3},
        {utf8, FileEncoding::Utf8, 0},
        {gbk, FileEncoding::Gbk, 0},
        {"abc,def", FileEncoding::Utf8, 0},                         // ASCII is both: read as UTF-8
        {"\xEF\xBB\xBF" + gbk, FileEncoding::Unknown, 3},           // a BOM promises UTF-8
        {gbk + "\xFF", FileEncoding::Unknown, 0},                   // 0xFF is neither
        {gbk.substr(0, gbk.size() - 1), FileEncoding::Unknown, 0},  // GBK cut in half
        {"\xC0\x80", FileEncoding::Gbk, 0},                         // overlong UTF-8, valid GBK
    };
    for (const Case& c : cases) {
        // DetectEncoding moves the start of this view past a BOM, so each case needs a fresh view;
        // the bytes themselves stay in the case.
        std::string_view view = c.bytes;
        EXPECT_EQ(DetectEncoding(view), c.encoding) << c.bytes;
        // The view only shrinks by the BOM, so the difference in size is the number of bytes
        // skipped: 3 or 0.
        EXPECT_EQ(c.bytes.size() - view.size(), c.bomStripped) << c.bytes;
    }
}

TEST(CsvImport, ColumnsMatchedByCaptionInAnyOrder) {
    // Columns reversed, an unknown column, 序号 given (not taken), a column
    // named twice (the first counts), a short row and a long one.
    const std::string csv =
        "备注,投资金额,网站名称,序号,网站名称,日期\r\n"
        "x,300,甲站,99,乙站,2016-01-02\r\n"
        "y,5\r\n"
        "z,7,丙站,1,丁站,2016-02-03,extra,more\r\n";
    // The same table as plain UTF-8, as GBK and as UTF-8 with a BOM must give identical rows.
    for (const std::string& bytes : {csv, Utf8ToGbk(csv), "\xEF\xBB\xBF" + csv}) {
        const CsvRows read = ReadLedgerCsv(bytes);
        ASSERT_EQ(read.problem, CsvRows::Problem::None);
        EXPECT_EQ(read.matchedColumns, 3);  // 投资金额, 网站名称, 日期
        // An ASSERT, because the lines below index the rows and would read past the end if one
        // were lacking.
        ASSERT_EQ(read.rows.size(), 3u);
        const int amount = ColumnOfCaptionForTest("投资金额");
        // A caption that is not found gives -1, which would turn into a huge index when cast to
        // size_t; 0 would be the number column.
        ASSERT_GT(amount, 0);
        // The file says 99 here, but the number column is left blank; the imported rows get their
        // numbers when they are appended to the grid.
        EXPECT_EQ(read.rows[0][0], "");
        EXPECT_EQ(read.rows[0][1], "2016-01-02");
        EXPECT_EQ(read.rows[0][2], Utf8ToGbk("甲站"));
        EXPECT_EQ(read.rows[0][static_cast<size_t>(amount)], "300");
        EXPECT_EQ(read.rows[1][static_cast<size_t>(amount)], "5");
        // The second line ends after two fields, so its remaining columns are empty instead of the
        // line being refused. The surplus fields of the third line are dropped.
        EXPECT_EQ(read.rows[1][2], "");
        EXPECT_EQ(read.rows[2][2], Utf8ToGbk("丙站"));
        EXPECT_EQ(read.rows[2][1], "2016-02-03");
    }
}

TEST(CsvImport, CellsAreMadeStorable) {
    // The line ends are mixed on purpose: LF after the first two records, CR LF inside a quoted
    // field and a lone CR at the end of the last.
    const std::string csv =
        "网站名称,活动内容\n"
        "\"a|b\",\"line1\r\nline2\"\n"
        "\"say \"\"hi\"\"\",\"x,y\"\r";
    const CsvRows read = ReadLedgerCsv(csv);
    ASSERT_EQ(read.problem, CsvRows::Problem::None);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0][2], Utf8ToGbk("a｜b"));
    // A cell must hold no line break and no "|", the separator of the stored form. What the break
    // is replaced with is left open here.
    EXPECT_EQ(read.rows[0][4].find_first_of("\r\n|"), Text::npos) << read.rows[0][4];
    EXPECT_EQ(read.rows[1][2], "say \"hi\"");
    EXPECT_EQ(read.rows[1][4], "x,y");
}

TEST(CsvImport, RefusedWithTheReason) {
    struct Case {
        std::string bytes;
        CsvRows::Problem problem;
    };
    const Case cases[] = {
        {"", CsvRows::Problem::NoHeader},
        {"a,b,c\r\n1,2,3\r\n", CsvRows::Problem::NoHeader},
        {"序号\r\n1\r\n", CsvRows::Problem::NoHeader},  // 序号 alone names no data
        {"网站名称\r\n\"open", CsvRows::Problem::UnclosedQuote},
        {"网站名称\r\n\xFF\xFE", CsvRows::Problem::BadEncoding},
    };
    for (const Case& c : cases) {
        const CsvRows read = ReadLedgerCsv(c.bytes);
        EXPECT_EQ(read.problem, c.problem) << c.bytes;
        // A refusal leaves no rows at all, even when the header was good and the fault came later,
        // so a caller cannot append half a file.
        EXPECT_TRUE(read.rows.empty()) << c.bytes;
    }
}

TEST(CsvImport, TheTextAfterANulIsKeptTheNulBeingABlank) {
    static const char kCsv[] = "网站名称,活动内容\r\na\0b,\"x\0\0y\"\r\n";
    // The length is passed because a string built from the pointer alone would end at the first
    // NUL; the 1 taken off is the literal's own terminator.
    const std::string csv(kCsv, sizeof kCsv - 1);
    for (const std::string& bytes : {csv, Utf8ToGbk(csv)}) {
        const CsvRows read = ReadLedgerCsv(bytes);
        ASSERT_EQ(read.problem, CsvRows::Problem::None);
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0][2], "a b");
        // Each NUL becomes one blank, so two in a row give two.
        EXPECT_EQ(read.rows[0][4], "x  y");
    }
}

TEST(CsvImport, ACharacterGbkCannotHoldIsRefusedByItsCodePointAndLine) {
    struct Case {
        const char* what;
        std::string csv;
        uint32_t refused;  // 0: imported
        int line;
    };
    const Case cases[] = {
        {"an emoji on the third line", "网站名称\r\n甲\r\n乙\xF0\x9F\x98\x80\r\n", 0x1F600, 3},
        {"Thai, after a quoted line break", "网站名称\n\"a\nb\"\n\xE0\xB8\x81\n", 0x0E01, 4},
        {"a letter only a best fit would give", "网站名称\r\r\xC3\x80\r", 0x00C0, 3},
        {"the euro sign and 镕 are GBK's", "网站名称\r\n\xE2\x82\xAC镕\r\n", 0, 0},
    };
    for (const Case& c : cases) {
        const CsvRows read = ReadLedgerCsv(c.csv);
        if (c.refused == 0) {
            EXPECT_EQ(read.problem, CsvRows::Problem::None) << c.what;
            EXPECT_EQ(read.rows.size(), 1u) << c.what;
            continue;
        }
        EXPECT_EQ(read.problem, CsvRows::Problem::Unstorable) << c.what;
        EXPECT_EQ(read.unstorable, c.refused) << c.what;
        EXPECT_EQ(read.unstorableLine, c.line) << c.what;
        EXPECT_TRUE(read.rows.empty()) << c.what;
    }
}

TEST(FormulaGuard, CellsThatWouldRunAsFormulasGetAQuoteAndNumbersStayAsTheyAre) {
    struct Case {
        std::string cell;
        std::string field;  // as the export writes it
    };
    // A leading =, +, -, @, tab or CR gets the guard, unless the whole cell is a signed plain
    // decimal: -12 and -.5 pass, -1e5 does not. The import takes one "'" away only where a guarded
    // start follows, so "'=x" needs a second one while "'-12" can stay. CSV quoting is applied
    // after the guard.
    const Case cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://evil.example/\",\"x\")",
         "\"'=HYPERLINK(\"\"http://evil.example/\"\",\"\"x\"\")\""},
        {"+1+2", "'+1+2"},
        {"-1+2", "'-1+2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"-", "'-"},
        {"-1e5", "'-1e5"},
        {"--1", "'--1"},
        {"-12", "-12"},
        {"+3", "+3"},
        {"-1.5", "-1.5"},
        {"-.5", "-.5"},
        {"1-2", "1-2"},
        {"a=1", "a=1"},
        {"", ""},
        // A cell that really begins with "'": one more "'" only where the
        // import would otherwise take one away.
        {"'=x", "''=x"},
        {"''@x", "'''@x"},
        {"'-12", "'-12"},
        {"'abc", "'abc"},
        {"'", "'"},
    };
    for (const Case& c : cases) {
        RecordGrid grid;
        grid.InsertRow(0, "1");
        grid.SetCell(0, 4, c.cell);
        const std::string csv = LedgerToCsv(grid);
        // The captions contain no line break, so the first CR LF ends the header, and the rest is
        // the single data row.
        const std::string line = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(line, "1,,,," + c.field + std::string(15, ',') + "\r\n") << c.cell;
    }
}

TEST(FormulaGuard, EveryCellComesBackExactlyFromTheExport) {
    // Cells made of the characters the guard is about; every storable one
    // (no CR: a cell never holds one) must come back as it was.
    const std::vector<std::string> pieces = {"=", "+", "-", "@",  "\t", "'", "1",
                                             ".", "a", ",", "\"", " ",  "中"};
    // A fixed seed gives the same cells on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(5);
    RecordGrid grid;
    for (int r = 0; r < 3000; ++r) {
        grid.InsertRow(r, std::to_string(r + 1));
        // The step of 3 fills columns 1, 4, 7 and so on up to 19. Those between stay empty, and
        // the comparison covers them too, so a cell that slipped sideways is noticed.
        for (int c = 1; c < RecordGrid::kColumns; c += 3) {
            std::string cell;
            // Zero to five pieces are joined, so empty cells and runs of several quotes or signs
            // both occur.
            for (int n = std::uniform_int_distribution<int>(0, 5)(random); n > 0; --n)
                cell += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
            grid.SetCell(r, c, Utf8ToGbk(cell));
        }
    }
    const CsvRows read = ReadLedgerCsv(LedgerToCsv(grid));
    ASSERT_EQ(read.problem, CsvRows::Problem::None);
    ASSERT_EQ(read.rows.size(), 3000u);
    for (int r = 0; r < 3000; ++r)
        for (int c = 1; c < RecordGrid::kColumns; ++c)
            ASSERT_EQ(read.rows[static_cast<size_t>(r)][static_cast<size_t>(c)], grid.GetCell(r, c))
                << "row " << r << " column " << c;
}

TEST(CsvImport, ReadsBackWhatTheExportWrote) {
    RecordGrid grid;
    for (int r = 0; r < 3; ++r) {
        grid.InsertRow(r, std::to_string(r + 1));
        // Row and column are part of the text, for example 格0,1", so a swapped cell shows up, and
        // the comma and the quote make each field go through quoting. Column 0 is left out because
        // the import does not take it.
        for (int c = 1; c < RecordGrid::kColumns; ++c)
            grid.SetCell(r, c,
                         Utf8ToGbk("格" + std::to_string(r) + "," + std::to_string(c) + "\""));
    }
    const CsvRows read = ReadLedgerCsv(LedgerToCsv(grid));
    ASSERT_EQ(read.problem, CsvRows::Problem::None);
    EXPECT_EQ(read.matchedColumns, RecordGrid::kColumns - 1);
    ASSERT_EQ(read.rows.size(), 3u);
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c < RecordGrid::kColumns; ++c)
            EXPECT_EQ(read.rows[static_cast<size_t>(r)][static_cast<size_t>(c)],
                      grid.GetCell(r, c));
}

}  // namespace
}  // namespace hetian
