// Machine 8013: 0x2 rows record line bonuses, 0x40 rows draw the value the
// line pays, both sharing one count; the screen bonus on the total bet; many
// bonuses in one spin stay inside the copied words and compete.
#include <gtest/gtest.h>

#include "tandevoxMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace tandevox_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Tandevox = shownTest<mchTANDEVOX>;

TEST_F(Tandevox, RowBonusesShareOneCount)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x2, 0x2, 0x2, 0x2, B});
    w.onLine(kLinesTwentyFive[1], {B, 0x40, 0x40, 0x40, 0x40});
    shown.spin(w, 3, 2, {5, 16});
    EXPECT_EQ(g_spin.compete[0], 0);
    EXPECT_EQ(g_spin.compete[2], 1);
    EXPECT_EQ(g_spin.compete[3], (16 % 9 + 2) * 3);
    EXPECT_EQ(g_spin.nFeature1, 4);
    EXPECT_EQ(g_spin.nFeature3, 2);
    EXPECT_EQ(g_spin.firstScrCnt, 0);
    EXPECT_EQ(g_spin.onScrItem[0], 600 * 3);
    EXPECT_EQ(g_spin.onScrItem[1], (16 % 9 + 2) * 3);
    EXPECT_EQ(g_spin.bnsSLine[1], 9);
}

TEST_F(Tandevox, FiveDrawnSymbolsPayOnlyTheDraw)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x40, 0x40, 0x40, 0x40, 0x40});
    shown.spin(w, 3, 1, {20});
    EXPECT_EQ(g_spin.nPay, (20 % 9 + 2) * 3);
    EXPECT_EQ(g_spin.bnsSLine[0], 5);
}

TEST_F(Tandevox, WildCompletesNoBonusRow)
{
    struct Case {
        std::initializer_list<uint32_t> line;
        int32_t pay;
    } cases[] = {{{0x2, 0x400, 0x2, B, B}, 0}, {{0x40, 0x400, 0x40, 0x40, B}, 0}, {{0x4, 0x400, 0x4, B, B}, 125}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesTwentyFive[0], c.line);
        shown.spin(w, 1, 1, {3});
        EXPECT_EQ(g_spin.nPay, c.pay);
        EXPECT_EQ(g_spin.nFeature3, 0);
    }
}

TEST_F(Tandevox, ScreenBonusOnTheTotalBet)
{
    window w;
    w.above[0] = w.stop[2] = w.below[4] = 0x1;
    shown.spin(w, 2, 10, {2, 13, 26, 39});
    EXPECT_EQ(g_spin.nFeature1, 1);
    EXPECT_EQ(g_spin.nFeature2, 3);
    EXPECT_EQ(g_spin.compete[0], 3);
    EXPECT_EQ(g_spin.nFeature3, 27 * 2 * 10 * 25);
    EXPECT_EQ(g_spin.nPay, 27 * 2 * 10 * 25);
    clearSpin();
    shown.spin(w, 1, 25, {0, 1});
    EXPECT_EQ(g_spin.nFeature2, 1);
    EXPECT_EQ(g_spin.compete[0], 2);
    EXPECT_EQ(g_spin.nPay, 3 * 25 * 25);
}

// Reels 1-3 all 0x40: every line holds a drawn bonus, far past seven.
TEST_F(Tandevox, ManyBonusesStayInsideTheWords)
{
    window w;
    for (int r = 0; r < 3; ++r)
        w.above[r] = w.stop[r] = w.below[r] = 0x40;
    for (int32_t& c : g_spin.compete)
        c = -5;
    shown.spin(w, 1, 25, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(g_spin.nFeature3, 25);
    int32_t pay = 0;
    for (int k = 0; k < 25; ++k)
        pay += k % 7 + 2;
    EXPECT_EQ(g_spin.nPay, pay);
    EXPECT_EQ(g_spin.compete[13], 6 + 2);
    EXPECT_EQ(g_spin.compete[14], -5);
}

} // namespace

} // namespace tandevox_test_unit
