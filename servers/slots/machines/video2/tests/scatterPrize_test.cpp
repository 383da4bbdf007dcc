// The scatter-prize machines: percentage-band picks, and the plain lines
// with their top award.
#include <gtest/gtest.h>

#include "scatterPrize.h"
#include "v2Window.h"

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

class Qspav : public ::testing::Test {
protected:
    void SetUp() override { resetSpinGlobals(); }
    scatterPrizeMachine m{*findScatterPrizeRules(4013)};
    shownMachine shown{m};
};

TEST_F(Qspav, PicksByCountAndPercentage)
{
    struct Case {
        int reels;
        std::initializer_list<int32_t> words;
        int32_t items[5];
    } cases[] = {
        {3, {184, 85, 95, 7, 8}, {5, 10, 25, 0, 0}},
        {4, {16, 17, 55, 56, 99}, {5, 10, 10, 25, 0}},
        {5, {4, 5, 14, 15, 300}, {5, 10, 10, 25, 5}},
    };
    for (const Case& c : cases) {
        resetSpinGlobals();
        window w;
        for (int r = 0; r < c.reels; ++r)
            w.below[r] = 0x1;
        shown.spin(w, 2, 9, c.words);
        int32_t sum = 0;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(onScrItem[k], c.items[k]) << c.reels << " " << k;
            sum += c.items[k];
        }
        EXPECT_EQ(nFeature1, sum * 18) << c.reels;
        EXPECT_EQ(nPay, sum * 18) << c.reels;
        EXPECT_EQ(posSpecial[0], 2);
    }
}

TEST_F(Qspav, TwoScattersKeepTheWordsReducedAndPayNothing)
{
    window w;
    w.stop[0] = w.stop[4] = 0x1;
    shown.spin(w, 1, 9, {250, 301, 7});
    EXPECT_EQ(nFeature1, 0);
    EXPECT_EQ(onScrItem[0], 50);
    EXPECT_EQ(onScrItem[1], 1);
    EXPECT_EQ(posSpecial[4], 0);
}

TEST_F(Qspav, TopAwardAndLines)
{
    window w;
    w.onLine(kLineSetA[8], {0x4, 0x4, 0x4, 0x4, 0x4});
    shown.spin(w, 2, 9);
    EXPECT_EQ(g_linewon[8], 14000);
    EXPECT_EQ(bHighestPay, 1);
    EXPECT_EQ(g_linewon[2], 14);  // the bottom row starts with two of them
    EXPECT_EQ(nPay, 14014);
    resetSpinGlobals();
    window mixed;
    mixed.onLine(kLineSetA[0], {0x10, 0x20, 0x40, B, B});  // any of 0x10, 0x20, 0x40
    shown.spin(mixed, 2, 9);
    EXPECT_EQ(g_linewon[0], 4);
    EXPECT_EQ(bHighestPay, 0);
}

} // namespace
