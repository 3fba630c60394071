// RunGuarded, the guard every entry from the system runs its work in: what
// each kind of exception leaves in the log, and that the log gets the
// exception's own message even when the message lives in the exception.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "support/FakePorts.h"

namespace hetian {
namespace {

// An exception whose message is gone once the exception is: its
// destructor overwrites the text what() points to.
char g_message[32];
class GoneWithTheException : public std::exception {
  public:
    GoneWithTheException() { std::strcpy(g_message, "the exception's own text"); }
    ~GoneWithTheException() override { std::strcpy(g_message, "read after its end"); }
    const char* what() const noexcept override { return g_message; }
};

TEST(EntryGuardTest, EachKindOfExceptionIsLoggedByWhereAndWhat) {
    struct Case {
        const char* name;
        void (*work)();
        bool returned;
        const char* logged;  // null: nothing
    };
    const Case cases[] = {
        {"no exception", [] {}, true, nullptr},
        {"out of memory", [] { throw std::bad_alloc(); }, false, "entry: out of memory"},
        {"a message longer than a short string",
         [] { throw std::runtime_error("a message far too long to be kept inside the string"); },
         false, "entry: a message far too long to be kept inside the string"},
        {"not an exception class", [] { throw 42; }, false, "entry: unknown exception"},
        {"a message that lives in the exception", [] { throw GoneWithTheException(); }, false,
         "entry: the exception's own text"},
    };
    for (const Case& c : cases) {
        testing::FakeLog log;
        EXPECT_EQ(RunGuarded(&log, "entry", c.work), c.returned) << c.name;
        if (c.logged == nullptr) {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
        } else {
            ASSERT_EQ(log.Lines().size(), 1u) << c.name;
            EXPECT_EQ(log.Lines()[0], c.logged) << c.name;
        }
    }
}

TEST(EntryGuardTest, WithoutALogTheExceptionStillStopsAtTheGuard) {
    EXPECT_FALSE(RunGuarded(nullptr, "entry", [] { throw std::runtime_error("lost"); }));
}

}  // namespace
}  // namespace hetian
