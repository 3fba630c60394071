// The promotional links: each press opens the address its label shows, in
// the form the browse-mode rule gives a host name.
#include <gtest/gtest.h>

#include <vector>

#include "ledger/PromoLinks.h"
#include "support/FakePorts.h"
#include "unit/LedgerFixture.h"

namespace hetian::testing {
namespace {

TEST(PromoLinksTest, EachLinkOpensItsOwnAddressOnEveryPress) {
    struct Case {
        int which;
        std::vector<Text> opened;  // after two presses
    };
    const std::vector<Case> cases = {
        {1, {"http://xinghe.example", "http://xinghe.example"}},
        {2, {"http://songguo.example.org", "http://songguo.example.org"}},
        {0, {}},
        {3, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        FakeShell shell;
        OpenPromoLink(c.which, shell);
        OpenPromoLink(c.which, shell);
        EXPECT_EQ(shell.opened, c.opened);
    }
}

class PromoLinksLedgerTest : public LedgerFixture {};

TEST_F(PromoLinksLedgerTest, PressOnALinkLabelReachesTheShell) {
    Start().OpenPromoLink(2);
    EXPECT_EQ(shell_.opened, std::vector<Text>{"http://songguo.example.org"});
}

}  // namespace
}  // namespace hetian::testing
