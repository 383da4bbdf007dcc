// The sevens machines: pays by coin count with the top flagged from two
// coins, 4006's three-coin bonus on the first qualifying line.
#include <gtest/gtest.h>

#include "sevens.h"
#include "v2Window.h"

namespace sevens_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Checks two sevens machines whose top pay does not grow in step with the coins. Symbols are
// placed on a line and spun after a reset of the shared g_spin, and the line win, top flag and
// feature fields are read back. The first test runs both machines on the top row, which pays 0,
// 7500 and 20000 at one, two and three coins. The second follows the bonus of mchNURVA7, where the
// run length and the word together choose the prize.
TEST(Sevens, TopRowPaysByCoinCount)
{
    mchKWIB7I kwib;
    mchNURVA7 nurva;
    struct Case {
        video2Machine* m;
        int32_t bet, pay, top, feature2;
    } cases[] = {
        {&kwib, 1, 0, 0, 0},  {&kwib, 2, 7500, 1, 0},  {&kwib, 3, 20000, 1, 1},
        {&nurva, 1, 0, 0, 0}, {&nurva, 2, 7500, 1, 0}, {&nurva, 3, 20000, 1, 1},
    };
    for (const Case& c : cases) {
        shownMachine shown(*c.m);
        clearSpin();
        window w;
        w.onLine(kLineSetA[7], {0x1, 0x1, 0x1, 0x1, 0x1});
        shown.spin(w, c.bet, 9, {44});
        EXPECT_EQ(g_spin.g_linewon[7], c.pay) << c.m->machineId << " at " << c.bet;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.m->machineId << " at " << c.bet;
        EXPECT_EQ(g_spin.nFeature2, c.feature2) << c.m->machineId << " at " << c.bet;
        // The machines report the winning rows in different arrays. At three coins these hold the
        // row of the line on each reel, and at fewer coins they stay -1.
        int32_t* rows = c.m == &kwib ? g_spin.posSpecial : g_spin.posSpecial2;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(rows[r], c.feature2 ? kLineSetA[7][r] : -1) << c.m->machineId << " reel " << r;
    }
    shownMachine shown(kwib);
    clearSpin();
    window four;
    four.onLine(kLineSetA[0], {0x1, 0x1, 0x1, 0x1, 0x8});
    shown.spin(four, 2, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 500);
    EXPECT_EQ(g_spin.bHighestPay, 0);
    clearSpin();
    window low;
    low.onLine(kLineSetA[0], {0x10, 0x10, 0x10, 0x10, 0x10});
    shown.spin(low, 3, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 300); // the same coins at every bet
}

// The word counts modulo 100 against a limit that depends on the run: with five, 104 becomes 4 and
// gives 5000 while 5 gives 3000; with three, 46 gives 250 and 47 gives 200.
TEST(Sevens, BonusAtThreeCoins)
{
    mchNURVA7 nurva;
    shownMachine shown(nurva);
    struct Case {
        const char* what;
        int32_t bet, word0;
        uint32_t reel3, reel4;
        int32_t prize, count;
    } cases[] = {
        {"five, word 0 = 4 (mod 100)", 3, 104, 0x4, 0x4, 5000, 5},
        {"five, word 0 = 5", 3, 5, 0x4, 0x4, 3000, 5},
        {"four, word 0 = 99", 3, 99, 0x4, B, 200, 4},
        {"reel 3 lacking it: three", 3, 47, B, 0x4, 200, 3},
        {"three, word 0 = 46", 3, 46, 0x8, B, 250, 3},
        {"two coins: no bonus", 2, 104, 0x4, 0x4, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLineSetA[0], {0x4, 0x4, 0x4, c.reel3, c.reel4});
        w.onLine(kLineSetA[2], {0x4, 0x4, 0x4, 0x4, 0x4}); // a later line: no second prize
        shown.spin(w, c.bet, 9, {c.word0});
        EXPECT_EQ(g_spin.nFeature1, c.prize) << c.what;
        EXPECT_EQ(g_spin.randph1, c.count) << c.what;
        EXPECT_EQ(g_spin.nPay, c.prize) << c.what;
        if (c.prize) {
            EXPECT_EQ(g_spin.specialLine2, 0) << c.what;
            EXPECT_EQ(g_spin.posSpecial[1], 0) << c.what;
            EXPECT_EQ(g_spin.posSpecial[4], c.count == 5 ? 0 : -1) << c.what;
        }
    }
}

} // namespace

} // namespace sevens_test_unit
