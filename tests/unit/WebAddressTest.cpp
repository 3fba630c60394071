// NormalizeWebAddress: which texts may be handed to the shell, and in which
// form. Everything refused here would otherwise reach the shell's "open",
// which also runs programs and opens files, folders and other schemes.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "core/WebAddress.h"

namespace hetian {
namespace {

struct AcceptCase {
    std::string text;
    std::string opened;
};
void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.text);
}

class WebAddressAcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(WebAddressAcceptTest, Opens) {
    const AcceptCase& c = GetParam();
    const std::optional<Text> address = NormalizeWebAddress(c.text);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(*address, c.opened);
}

INSTANTIATE_TEST_SUITE_P(
    WithScheme, WebAddressAcceptTest,
    ::testing::Values(AcceptCase{"http://www.example.com", "http://www.example.com"},
                      AcceptCase{"https://example.com/a/b?c=1&d=%20#top",
                                 "https://example.com/a/b?c=1&d=%20#top"},
                      AcceptCase{"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
                      AcceptCase{"HtTpS://x", "HtTpS://x"},
                      AcceptCase{"http://localhost:8080/", "http://localhost:8080/"},
                      AcceptCase{"  https://example.com\t ", "https://example.com"}));

INSTANTIATE_TEST_SUITE_P(
    HostName, WebAddressAcceptTest,
    ::testing::Values(AcceptCase{"www.example.com", "http://www.example.com"},
                      AcceptCase{"example.com", "http://example.com"},
                      AcceptCase{"a.b", "http://a.b"},
                      AcceptCase{" \twww.example.com  ", "http://www.example.com"},
                      AcceptCase{"WWW.Example.COM", "http://WWW.Example.COM"},
                      AcceptCase{"my-site.example.cn/p2p/index.html",
                                 "http://my-site.example.cn/p2p/index.html"},
                      AcceptCase{"xn--fiqs8s.cn", "http://xn--fiqs8s.cn"},
                      AcceptCase{"www.example.com:8080", "http://www.example.com:8080"},
                      AcceptCase{"www.example.com:8080/a?b=c", "http://www.example.com:8080/a?b=c"},
                      AcceptCase{"example.com?ref=123", "http://example.com?ref=123"},
                      AcceptCase{"example.com#top", "http://example.com#top"},
                      AcceptCase{"192.168.1.1", "http://192.168.1.1"},
                      AcceptCase{"localhost", "http://localhost"},
                      AcceptCase{"localhost:8080", "http://localhost:8080"},
                      AcceptCase{"intranet:8080/a", "http://intranet:8080/a"},
                      AcceptCase{"[::1]:8080/", "http://[::1]:8080/"},
                      AcceptCase{"example.com:65535", "http://example.com:65535"},
                      // Looks like a file name, but goes to the browser as a host.
                      AcceptCase{"notepad.exe", "http://notepad.exe"}));

// International names go over in their ASCII form (punycode), paths and
// queries percent-encoded as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    International, WebAddressAcceptTest,
    ::testing::Values(AcceptCase{"http://\xC0\xFD\xD7\xD3.cn", "http://xn--fsqu00a.cn"},  // 例子
                      AcceptCase{"www.\xC0\xFD\xD7\xD3.com", "http://www.xn--fsqu00a.com"},
                      AcceptCase{"\xC0\xFD\xD7\xD3.\xB2\xE2\xCA\xD4",
                                 "http://xn--fsqu00a.xn--0zwm56d"},
                      AcceptCase{"\xC0\xFD\xD7\xD3\xA1\xA3\xB2\xE2\xCA\xD4",  // 例子。测试
                                 "http://xn--fsqu00a.xn--0zwm56d"},
                      AcceptCase{"b\xA8\xB9"
                                 "cher.de",
                                 "http://xn--bcher-kva.de"},  // bücher
                      AcceptCase{"B\xA8\xB9"
                                 "CHER.de",
                                 "http://xn--bcher-kva.de"},
                      AcceptCase{"https://zh.wikipedia.org/wiki/\xD6\xD0\xCE\xC4",  // 中文
                                 "https://zh.wikipedia.org/wiki/%E4%B8%AD%E6%96%87"},
                      AcceptCase{"example.com/\xC0\xFD", "http://example.com/%E4%BE%8B"},
                      AcceptCase{"https://example.com/a b", "https://example.com/a%20b"},
                      AcceptCase{"example.com/pa th", "http://example.com/pa%20th"},
                      AcceptCase{"example.com/\"x", "http://example.com/%22x"},
                      AcceptCase{"example.com/<a>{b}|c^d`e\\f",
                                 "http://example.com/%3Ca%3E%7Bb%7D%7Cc%5Ed%60e%5Cf"},
                      AcceptCase{"example.com/?q=\xA1\xA1", "http://example.com/?q=%E3%80%80"}));

// A "%" stays only where it starts an escape; every other one is escaped, so
// the shell finds no "%NAME%" to fill in from the environment.
INSTANTIATE_TEST_SUITE_P(
    Percent, WebAddressAcceptTest,
    ::testing::Values(
        AcceptCase{"https://evil.example/?u=%USERNAME%&c=%COMPUTERNAME%&t=%TEMP%",
                   "https://evil.example/?u=%25USERNAME%25&c=%25COMPUTERNAME%25&t=%25TEMP%25"},
        AcceptCase{"example.com/%20%e4%B8", "http://example.com/%20%e4%B8"},
        AcceptCase{"example.com/%", "http://example.com/%25"},
        AcceptCase{"example.com/%4", "http://example.com/%254"},
        AcceptCase{"example.com/%4g", "http://example.com/%254g"},
        AcceptCase{"example.com/%%41", "http://example.com/%25%41"},
        AcceptCase{"example.com/%1", "http://example.com/%251"}));

class WebAddressRefuseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WebAddressRefuseTest, OpensNothing) {
    EXPECT_EQ(NormalizeWebAddress(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(NotAnAddress, WebAddressRefuseTest,
                         ::testing::Values("", "   ", "\t", "notepad", "cmd",
                                           "C:\\Windows\\notepad.exe", "c:/windows/notepad.exe",
                                           "C:", "\\\\server\\share",
                                           "\\\\server\\share\\setup.exe", "//server/share",
                                           "..\\run.bat", "%SystemRoot%\\notepad.exe",
                                           "file:///C:/Windows/notepad.exe", "file://server/share",
                                           "javascript:alert(1)", "mailto:a@example.com",
                                           "ftp://example.com", "shell:startup",
                                           "ms-settings:", "calc.exe /c x", "\"www.example.com\""));

INSTANTIATE_TEST_SUITE_P(
    BadScheme, WebAddressRefuseTest,
    ::testing::Values("http://", "https://", "http:/example.com", "http:example.com",
                      "http:\\\\example.com", "http://exa mple.com", "http://example.com\"",
                      "http://example.com\" --new-window", std::string("http://a\0b", 10),
                      "http://example.com\x01", "http://example.com\x7F", "http://example.com/\r\n",
                      "http://example.com/\ta", "https://%USERNAME%.example.com/",
                      "http://user:pass@example.com/", "http://[::1", "http://[zz::1]/",
                      "\xA1\xA1http://example.com"));  // ideographic space first

INSTANTIATE_TEST_SUITE_P(
    BadHost, WebAddressRefuseTest,
    ::testing::Values("-example.com", "example-.com", "www.-x.com", "example..com", ".example.com",
                      "example.com.", "exa_mple.com", "example.com:", "example.com:abc",
                      "example.com:1234567", "example.com:80x", "example.com:0",
                      "example.com:65536", "example.com\\path", "www.example.com abc",
                      "www.example.com\r\n", "user@example.com", "example.com;calc",
                      "\xA1\xB0"
                      "example.com\xA1\xB1",                   // “example.com”
                      "\xA3\xF7\xA3\xF7\xA3\xF7.example.com",  // full-width ｗｗｗ
                      "\xC0\xFD\xD7\xD3",                      // one label: a word
                      "example.com/\x80", "example.com/\xC0",  // not GBK
                      std::string(64, 'a') + ".com", std::string(250, 'a') + ".com"));

// The limit: the form handed over is measured, not the cell.
TEST(WebAddressLengthTest, AnAddressLongerThanTheShellTakesIsTooLong) {
    const std::string head = "https://example.com/";
    const size_t room = kMaxShellAddressLength - head.size();
    EXPECT_EQ(CheckWebAddress(head + std::string(room, 'a')).kind, WebAddressCheck::Kind::Address);
    EXPECT_EQ(CheckWebAddress(head + std::string(room + 1, 'a')).kind,
              WebAddressCheck::Kind::TooLong);
    // A blank becomes three characters.
    EXPECT_EQ(CheckWebAddress(head + std::string(room / 3 + 1, ' ') + "x").kind,
              WebAddressCheck::Kind::TooLong);
    EXPECT_EQ(CheckWebAddress(head + std::string(4980, 'a')).kind, WebAddressCheck::Kind::TooLong);
    EXPECT_EQ(CheckWebAddress("example.com/" + std::string(256 * 1024, 'a')).kind,
              WebAddressCheck::Kind::TooLong);
    EXPECT_EQ(NormalizeWebAddress(head + std::string(room + 1, 'a')), std::nullopt);
    // Not an address however long.
    EXPECT_EQ(CheckWebAddress(std::string(5000, 'a')).kind, WebAddressCheck::Kind::NotAnAddress);
}

// Whatever the text, what is handed over is printable ASCII, starts with a
// scheme the browser takes, holds no quote or blank, and every "%" in it
// starts an escape.
TEST(WebAddressFormTest, EveryOpenedAddressIsSafeAscii) {
    const std::string pieces[] = {"a", ".", "/", "%", "%4",       "%41",     " ", "\"", "\xD6\xD0",
                                  ":", "?", "#", "-", "\xA1\xA3", "http://", "1", "@",  "["};
    int opened = 0;
    for (const std::string& a : pieces) {
        for (const std::string& b : pieces) {
            for (const std::string& c : pieces) {
                const std::string text = "x" + a + "y.c" + b + "/" + c + a;
                const std::optional<Text> address = NormalizeWebAddress(text);
                if (!address)
                    continue;
                ++opened;
                EXPECT_TRUE(address->rfind("http://", 0) == 0 || address->rfind("https://", 0) == 0)
                    << text;
                for (size_t i = 0; i < address->size(); ++i) {
                    const char ch = (*address)[i];
                    EXPECT_TRUE(ch > ' ' && ch < 0x7F && ch != '"') << text;
                    if (ch == '%') {
                        EXPECT_TRUE(i + 2 < address->size() && isxdigit((*address)[i + 1]) &&
                                    isxdigit((*address)[i + 2]))
                            << text;
                    }
                }
            }
        }
    }
    EXPECT_GT(opened, 500);
}

}  // namespace
}  // namespace hetian
