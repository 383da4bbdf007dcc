// Numbers on the tools' command lines: the whole argument, in range.
#include <gtest/gtest.h>

#include "commandLine.h"

namespace {

TEST(CommandLineNumbers, TheWholeArgumentInRangeOrNothing)
{
    struct Case {
        char const* text;
        int base;
        bool taken;
        long long value;
    };
    // The range is -100 to 0x70006, which is 458758, so 458759 and -101 each miss by one. In base
    // 10 "0x70006" stops at the x and is refused for its trailing bytes. " 5" needs a check of its
    // own, since strtoll would skip the blank.
    Case const cases[] = {
        {"42", 10, true, 42},
        {"0", 10, true, 0},
        {"100", 10, true, 100},
        {"-7", 10, true, -7},
        {"0x70006", 0, true, 0x70006},
        {"0x70006", 10, false, 0},
        {"12x", 10, false, 0},
        {"", 10, false, 0},
        {" 5", 10, false, 0},
        {"5 ", 10, false, 0},
        {"458759", 10, false, 0},
        {"-101", 10, false, 0},
        {"99999999999999999999", 10, false, 0},
        {"1e3", 10, false, 0},
    };
    for (Case const& c : cases) {
        // A value outside the accepted range, so a write on refusal would show.
        long long got = -12345;
        EXPECT_EQ(toolcli::parseNumber(c.text, -100, 0x70006, got, c.base), c.taken) << '"' << c.text << '"';
        if (c.taken)
            EXPECT_EQ(got, c.value) << c.text;
        else
            EXPECT_EQ(got, -12345) << c.text << ": a refused number leaves the value alone";
    }
    long long v = 0;
    EXPECT_FALSE(toolcli::parseNumber(nullptr, 0, 1, v));
}

} // namespace
