// The export through a real spreadsheet and back: LibreOffice (soffice
// --headless) opens the CSV, saves it as an OpenDocument sheet, and that
// sheet is saved as CSV again, once as UTF-8 and once as GBK (code page 936,
// what Chinese spreadsheets save as "CSV"). Every cell must come back as it
// was, and the import must read both files into the same rows. Cells that
// look like formulas stay text when the spreadsheet opens the export as a
// user's double-click would (it runs "=..." cells as formulas then), and
// come back exactly.
//
// Native only (the spreadsheet is a Linux program here). Skipped when soffice
// is not installed; scripts/install-deps.sh installs it.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "store/csv/CsvExport.h"
#include "store/csv/CsvImport.h"

namespace hetian {
namespace {

namespace fs = std::filesystem;

bool SofficeInstalled() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class SpreadsheetRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!SofficeInstalled())
            GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh installs it)";
        folder_ = fs::temp_directory_path() / ("hetian-csv-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty())
            fs::remove_all(folder_);
    }
    // Runs soffice with its own profile in the test folder, so that it
    // neither needs nor touches a user profile, nor meets another instance.
    void Convert(const std::string& options, const fs::path& input, const fs::path& outDir) {
        const std::string command = "soffice -env:UserInstallation=file://" +
                                    (folder_ / "profile").string() + " --headless " + options +
                                    " --outdir '" + outDir.string() + "' '" + input.string() +
                                    "' >'" + (folder_ / "soffice.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(folder_ / "soffice.log");
    }

    fs::path folder_;
};

// The cells a spreadsheet is most likely to spoil.
void FillHardLedger(RecordGrid& grid) {
    const char* const cells[][5] = {
        // 日期, 网站名称, 网址/APP, 活动内容, 是否到账
        {"2016-01-02", "甲站", "http://a.example/?x=1,2", "满100减20，\"首投\"", "是"},
        {"2016/1/3", "乙,站", "\"quoted\"", "竖线｜已存为全角｜", "否"},
        {"", "镕铖堃", "", "", ""},  // outside GB2312, inside GBK
        {"2016年1月4日", "丙站", "app", "", "是"},
    };
    int row = 0;
    for (const auto& r : cells) {
        grid.InsertRow(row, std::to_string(row + 1));
        const int columns[] = {1, 2, 3, 4, 19};
        for (int i = 0; i < 5; ++i) grid.SetCell(row, columns[i], Utf8ToGbk(r[i]));
        grid.SetCell(row, 6, std::to_string(1000 * (row + 1)));  // 投资金额
        grid.SetCell(row, 17, "-" + std::to_string(row * 7));    // 净利润
        ++row;
    }
    // A long cell: 3000 Chinese characters and commas.
    std::string longText;
    for (int i = 0; i < 1000; ++i) longText += "长,文";
    grid.InsertRow(row, std::to_string(row + 1));
    grid.SetCell(row, 4, Utf8ToGbk(longText));
}

TEST_F(SpreadsheetRoundTrip, EveryCellComesBackAndBothSavedFormsImportAlike) {
    RecordGrid grid;
    FillHardLedger(grid);
    const std::string exported = LedgerToCsv(grid);
    WriteFile(folder_ / "ledger.csv", exported);

    // Opened as UTF-8, comma-separated, quotes as text delimiters, every
    // column as text: a spreadsheet's "Standard" type would read 007 as 7
    // and re-spell dates, which is the spreadsheet's doing, not the file's.
    std::string columnsAsText;
    for (int c = 1; c <= RecordGrid::kColumns; ++c)
        columnsAsText += (c > 1 ? "/" : "") + std::to_string(c) + "/2";
    Convert("--infilter='CSV:44,34,76,1," + columnsAsText + "' --convert-to ods",
            folder_ / "ledger.csv", folder_ / "ods");
    ASSERT_TRUE(fs::exists(folder_ / "ods" / "ledger.ods"));
    // Saved back: 76 is UTF-8, 61 code page 936.
    Convert("--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1'",
            folder_ / "ods" / "ledger.ods", folder_ / "utf8");
    Convert("--convert-to 'csv:Text - txt - csv (StarCalc):44,34,61,1'",
            folder_ / "ods" / "ledger.ods", folder_ / "gbk");
    const std::string utf8 = ReadFile(folder_ / "utf8" / "ledger.csv");
    const std::string gbk = ReadFile(folder_ / "gbk" / "ledger.csv");
    ASSERT_FALSE(utf8.empty());
    ASSERT_FALSE(gbk.empty());
    EXPECT_NE(utf8, gbk);  // the GBK file really is another encoding

    // Every cell, the header too, as the spreadsheet wrote it.
    std::vector<std::vector<std::string>> ours, theirs;
    ASSERT_TRUE(SplitCsv(std::string_view(exported).substr(3), ours));
    ASSERT_TRUE(SplitCsv(utf8, theirs));
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t r = 0; r < ours.size(); ++r) {
        ASSERT_EQ(theirs[r].size(), ours[r].size()) << "line " << r;
        for (size_t c = 0; c < ours[r].size(); ++c)
            EXPECT_EQ(theirs[r][c], ours[r][c]) << "line " << r << " column " << c;
    }

    // Both files read into the grid's rows (column 0 is numbered on import).
    for (const std::string* file : {&utf8, &gbk}) {
        const CsvRows read = ReadLedgerCsv(*file);
        ASSERT_EQ(read.problem, CsvRows::Problem::None);
        ASSERT_EQ(read.rows.size(), static_cast<size_t>(grid.RowCount()));
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 1; c < RecordGrid::kColumns; ++c)
                EXPECT_EQ(read.rows[static_cast<size_t>(r)][static_cast<size_t>(c)],
                          grid.GetCell(r, c))
                    << (file == &utf8 ? "UTF-8" : "GBK") << " row " << r << " column " << c;
    }
}

// A text as OpenDocument XML holds it in a cell's paragraph.
std::string InXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\t':
                out += "<text:tab/>";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

TEST_F(SpreadsheetRoundTrip, FormulaLikeCellsStayTextInTheSpreadsheetAndComeBackExactly) {
    // Cells a spreadsheet runs as formulas, one that really begins with "'",
    // and numbers, which stay numbers (in UTF-8).
    const std::vector<std::string> formulaLike = {"=HYPERLINK(\"http://evil.example/\",\"点我\")",
                                                  "=1+1",
                                                  "+1+2",
                                                  "-1+2",
                                                  "@SUM(1,2)",
                                                  "'=1+1",
                                                  "''@x",
                                                  "\tTAB"};
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {"-12", "-12"}, {"+3", "3"}, {"-1.5", "-1.5"}};
    RecordGrid grid;
    for (size_t r = 0; r < formulaLike.size(); ++r) {
        grid.InsertRow(static_cast<int>(r), std::to_string(r + 1));
        grid.SetCell(static_cast<int>(r), 4, Utf8ToGbk(formulaLike[r]));  // 活动内容
        if (r < numbers.size())
            grid.SetCell(static_cast<int>(r), 6, numbers[r].first);  // 投资金额
    }
    const std::string exported = LedgerToCsv(grid);
    WriteFile(folder_ / "formulas.csv", exported);

    // Opened with the standard column types, as a double-click opens it:
    // LibreOffice then runs a cell "=..." as a formula (=HYPERLINK a live
    // link), which the "'" in front prevents.
    Convert("--infilter='CSV:44,34,76,1' --convert-to fods", folder_ / "formulas.csv",
            folder_ / "fods");
    const std::string sheet = ReadFile(folder_ / "fods" / "formulas.fods");
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(sheet.find("table:formula="), std::string::npos) << "a cell ran as a formula";
    for (const std::string& cell : formulaLike)
        EXPECT_NE(sheet.find("<text:p>" + InXml("'" + cell) + "</text:p>"), std::string::npos)
            << "not held as the text " << cell;
    for (const auto& [cell, value] : numbers)
        EXPECT_NE(sheet.find("office:value-type=\"float\" office:value=\"" + value + "\""),
                  std::string::npos)
            << cell << " is no longer a number";

    // The import gives every cell back exactly, from the export and from
    // the sheet saved as CSV again (LibreOffice's CSV drops a leading tab and
    // writes the numbers as it reads them: those two are its doing).
    Convert("--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1'",
            folder_ / "fods" / "formulas.fods", folder_ / "back");
    const CsvRows ours = ReadLedgerCsv(exported);
    const CsvRows again = ReadLedgerCsv(ReadFile(folder_ / "back" / "formulas.csv"));
    ASSERT_EQ(ours.problem, CsvRows::Problem::None);
    ASSERT_EQ(again.problem, CsvRows::Problem::None);
    ASSERT_EQ(ours.rows.size(), formulaLike.size());
    ASSERT_EQ(again.rows.size(), formulaLike.size());
    for (size_t r = 0; r < formulaLike.size(); ++r) {
        for (int c = 1; c < RecordGrid::kColumns; ++c)
            EXPECT_EQ(ours.rows[r][static_cast<size_t>(c)], grid.GetCell(static_cast<int>(r), c))
                << "row " << r << " column " << c;
        if (formulaLike[r][0] != '\t') {
            EXPECT_EQ(GbkToUtf8(again.rows[r][4]), formulaLike[r]) << "through the spreadsheet";
        }
    }
}

}  // namespace
}  // namespace hetian

#endif  // _WIN32
