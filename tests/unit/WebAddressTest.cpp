// NormalizeWebAddress: which texts may be handed to the shell, and in which
// form. Everything refused here would otherwise reach the shell's "open",
// which also runs programs and opens files, folders and other schemes.
#include <gtest/gtest.h>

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
                      // Looks like a file name, but goes to the browser as a host.
                      AcceptCase{"notepad.exe", "http://notepad.exe"}));

class WebAddressRefuseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WebAddressRefuseTest, OpensNothing) {
    EXPECT_EQ(NormalizeWebAddress(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(NotAnAddress, WebAddressRefuseTest,
                         ::testing::Values("", "   ", "\t", "notepad", "localhost",
                                           "localhost:8080", "cmd", "C:\\Windows\\notepad.exe",
                                           "c:/windows/notepad.exe", "C:", "\\\\server\\share",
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
                      "http://\xC0\xFD\xD7\xD3.cn",    // 例子
                      "\xA1\xA1http://example.com"));  // ideographic space first

INSTANTIATE_TEST_SUITE_P(
    BadHost, WebAddressRefuseTest,
    ::testing::Values("-example.com", "example-.com", "www.-x.com", "example..com", ".example.com",
                      "example.com.", "www.\xC0\xFD\xD7\xD3.com", "exa_mple.com",
                      "example.com:", "example.com:abc", "example.com:1234567", "example.com:80x",
                      "example.com\\path", "example.com/pa th", "example.com/\"x",
                      "example.com/\xC0\xFD", "www.example.com abc", "www.example.com\r\n",
                      "user@example.com", "example.com;calc"));

}  // namespace
}  // namespace hetian
