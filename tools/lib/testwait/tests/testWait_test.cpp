// The wait deadline: read from QV_TEST_WAIT_S, a bad value falls back to
// the default, and a wait ends at its event, not at its deadline.
#include "testWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

TEST(TestWait, TheDeadlineComesFromOneVariable)
{
    struct {
        char const* text;
        long seconds;
    } const cases[] = {{nullptr, 60}, {"", 60},     {"5", 5},   {"3600", 3600}, {"0", 60},
                       {"-3", 60},    {"3601", 60}, {"7x", 60}, {"x", 60}};
    for (auto const& c : cases)
        EXPECT_EQ(testwait::secondsFrom(c.text), c.seconds) << (c.text ? c.text : "(unset)");
}

TEST(TestWait, AWaitEndsWhenItsEventComes)
{
    ::setenv("QV_TEST_WAIT_S", "30", 1);
    EXPECT_EQ(testwait::budgetMs(), 30000);
    auto const t0 = std::chrono::steady_clock::now();
    int steps = 0;
    EXPECT_TRUE(testwait::until([&] { return steps == 3; }, [&] { ++steps; }));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
    ::setenv("QV_TEST_WAIT_S", "1", 1);
    EXPECT_FALSE(testwait::poll([] { return false; }, 50));
    ::unsetenv("QV_TEST_WAIT_S");
}

} // namespace
