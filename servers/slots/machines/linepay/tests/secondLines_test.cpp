// The line table the 81xx machines share: its first five lines are every
// table's, its lines 6-9 the nine-line table's other four in another order,
// and no line repeats another, so no two lines of a machine pay the same
// symbols twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "v2Lines.h"

namespace secondLines_test_unit {

namespace {

using namespace QV_SERVER_NS;

std::array<int, 5> rows(const lineShape& s)
{
    return {s[0], s[1], s[2], s[3], s[4]};
}

TEST(SecondLines, SharesTheCommonLinesAndRepeatsNone)
{
    for (int l = 0; l < 5; ++l)
        EXPECT_EQ(rows(kLinesSecond[l]), rows(kLinesCoded[l])) << "line " << l + 1;
    std::set<std::array<int, 5>> nine, second;
    for (int l = 5; l < 9; ++l) {
        nine.insert(rows(kLinesCoded[l]));
        second.insert(rows(kLinesSecond[l]));
    }
    EXPECT_EQ(nine, second);
    bool sameOrder = true;
    for (int l = 5; l < 9; ++l)
        sameOrder &= rows(kLinesCoded[l]) == rows(kLinesSecond[l]);
    EXPECT_FALSE(sameOrder);
    std::set<std::array<int, 5>> all;
    for (const lineShape& s : kLinesSecond) {
        EXPECT_TRUE(std::all_of(s, s + 5, [](int8_t r) { return r >= 0 && r <= 2; }));
        all.insert(rows(s));
    }
    EXPECT_EQ(all.size(), size_t(kSecondLines));
}

} // namespace

} // namespace secondLines_test_unit
