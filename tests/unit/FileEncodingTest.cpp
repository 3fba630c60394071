// Data files with a byte-order mark: a UTF-16LE or UTF-8 file is read and
// written back in its own encoding, mark included; one that GBK cannot hold
// exactly is never written (a start asks, as for a file it cannot read).
#include <gtest/gtest.h>

#include <string>

#include "LedgerFixture.h"
#include "core/Conversions.h"
#include "core/Texts.h"

namespace hetian::testing {
namespace {

// The UTF-16LE bytes of a text, with its mark.
std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string Utf8Bom(std::string_view utf8) {
    return "\xEF\xBB\xBF" + std::string(utf8);
}

class FileEncodingTest : public LedgerFixture {};

TEST_F(FileEncodingTest, AFileWithAMarkLoadsAndIsWrittenBackInItsOwnEncoding) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;  // once the cell has been changed and the window closed
    };
    const std::u16string bars = u"||||||||||||||||||";
    const std::string utf8Bars(18, '|');
    const std::vector<Case> cases = {
        {"UTF-16LE", Utf16Le(u"[数据]\r\n总数=1\r\n1=星河" + bars + u"|\r\n"),
         Utf16Le(u"[数据]\r\n总数=1\r\n1=松果" + bars + u"|\r\n")},
        {"UTF-8 with its mark",
         Utf8Bom(
             "[\xE6\x95\xB0\xE6\x8D\xAE]\r\n\xE6\x80\xBB\xE6\x95\xB0=1\r\n1=\xE6\x98\x9F\xE6\xB2"
             "\xB3" +
             utf8Bars + "|\r\n"),
         Utf8Bom(
             "[\xE6\x95\xB0\xE6\x8D\xAE]\r\n\xE6\x80\xBB\xE6\x95\xB0=1\r\n1=\xE6\x9D\xBE\xE6\x9E"
             "\x9C" +
             utf8Bars + "|\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files_ = MemoryFileSystem();
        Store(c.before);
        app_.reset();
        ASSERT_TRUE(App().LoadOnCreate());
        ASSERT_EQ(Rows(), 1) << "the rows load, no longer an empty ledger";
        EXPECT_EQ(Cell(0, 1), "\xD0\xC7\xBA\xD3");  // 星河 in GBK
        Type(0, 1, "\xCB\xC9\xB9\xFB");             // 松果
        App().SaveOnClose();
        EXPECT_EQ(Stored(), c.after) << "no GBK section appended to it";
    }
}

TEST_F(FileEncodingTest, LinesKeptFromAMarkedFileAreWrittenInItsEncoding) {
    Store(Utf16Le(u"[数据]\r\n总数=1\r\n1=星河|坏行\r\n"));
    ASSERT_TRUE(App().LoadOnCreate());
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Stored(),
              Utf16Le(u"[数据]\r\n总数=1\r\n1=星河|坏行\r\n[未载入的行]\r\n1=\"1=星河|坏行\"\r\n"));
}

TEST_F(FileEncodingTest, AMarkedFileGbkCannotHoldIsShownReadOnlyAndNeverWritten) {
    // Written back from its decoded text, each would lose what GBK cannot
    // hold: the start asks; 只读打开 shows its rows, what could not be
    // decoded as "?" (a character outside GBK) or "？" (no UTF-16 character).
    struct Case {
        const char* what;
        std::string before;
        int rows;
        Text cell;  // column 1 of the last row; "?": one or more "?"
    };
    const std::string utf8Bars(19, '|');
    const std::string twoRows = Utf16Le(u"[数据]\r\n总数=2\r\n1=星河" + std::u16string(19, u'|') +
                                        u"\r\n2=松果" + std::u16string(19, u'|') + u"\r\n");
    const Text fullWidthQuestion = "\xA3\xBF";  // ？
    const std::vector<Case> cases = {
        {"UTF-8, a character outside GBK",
         Utf8Bom("[\xE6\x95\xB0\xE6\x8D\xAE]\r\n\xE6\x80\xBB\xE6\x95\xB0=1\r\n1=\xF0\x9F\x98\x80" +
                 utf8Bars + "\r\n"),
         1, "?"},
        {"UTF-16LE, one byte more", twoRows + "\x41", 2, "\xCB\xC9\xB9\xFB"},  // 松果
        {"UTF-16LE, the last LF cut in half", twoRows.substr(0, twoRows.size() - 1), 2,
         "\xCB\xC9\xB9\xFB"},
        {"UTF-16LE, a lone surrogate in a cell",
         Utf16Le(u"[数据]\r\n总数=1\r\n1=a") + std::string("\x00\xD8", 2) +
             Utf16Le(u"b" + std::u16string(19, u'|') + u"\r\n").substr(2),
         1, "a" + fullWidthQuestion + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        files_ = MemoryFileSystem();
        Store(c.before);
        window_.SetText("");
        const size_t earlier = messages_.Taken().size();
        messages_.choices = {1};  // 只读打开
        ASSERT_TRUE(App().LoadOnCreate());
        const auto shown = messages_.Taken();
        ASSERT_EQ(shown.size(), earlier + 1);
        EXPECT_NE(shown.back().text.find(texts::kNotExactText), std::string::npos);
        EXPECT_TRUE(App().View().ReadOnly());
        EXPECT_NE(window_.GetText().find(texts::kReadOnlyTitle), std::string::npos);
        ASSERT_EQ(Rows(), c.rows);
        if (c.cell == "?")  // the conversion's mark, one per unit or byte
            EXPECT_EQ(Cell(c.rows - 1, 1).find_first_not_of('?'), Text::npos);
        else
            EXPECT_EQ(Cell(c.rows - 1, 1), c.cell);
        EXPECT_EQ(Cell(c.rows - 1, 0), IntToText(c.rows));
        App().AddRow();
        App().SaveData();
        App().Recalculate();
        RunPosted();
        App().SaveOnClose();
        EXPECT_EQ(Stored(), c.before);
    }
}

}  // namespace
}  // namespace hetian::testing
