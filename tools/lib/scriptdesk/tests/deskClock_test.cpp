// The desk's clock as the shell tests step it: a look every few
// milliseconds moves it exactly that far, whether or not anything falls due.
#include <gtest/gtest.h>

#include "scriptDesk.h"

namespace {

TEST(DeskClock, AdvanceMovesExactlyWithNothingDue)
{
    scriptdesk::Desk desk([](std::vector<std::int32_t> const&) {});
    std::uint32_t const start = desk.now();
    EXPECT_FALSE(desk.advance(50));
    EXPECT_EQ(desk.now(), start + 50);
    EXPECT_FALSE(desk.advance(70));
    EXPECT_EQ(desk.now(), start + 120);
    // Settling waits for nothing: the clock stays.
    EXPECT_TRUE(desk.settle());
    EXPECT_EQ(desk.now(), start + 120);
}

} // namespace
