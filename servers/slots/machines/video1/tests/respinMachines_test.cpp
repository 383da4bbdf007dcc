// The respin machines 3012, 3015 and 3017 on chosen windows: class counts on
// a line, the ninth-line rule, the scatters that announce respins and the
// held reels of 3017's run from reel 1.
#include <gtest/gtest.h>

#include "video1Kit.h"
#include "video1Machines.h"

namespace respinMachines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using respinMachines = spinTest;

// The pay field already includes the stake of 2 coins a line. One test holds it against the first
// line alone, the other against the sum of all lines, so a case must put no second win in its
// window.
struct lineCase {
    window w;
    int lines;
    int32_t pay; // at 2 coins a line
    int32_t top;
    const char* why;
};

// A class counts wherever its symbols stand on the line, while the bonus 0x100 needs an unbroken
// start on reel 1. Both can pay on one line and are added: four of class 3 at 50 and one bonus at
// 2 make 52, or 104 at 2 coins.
TEST_F(respinMachines, flembCountsClassesAnywhereOnTheLine)
{
    const lineCase cases[] = {
        {onLineOne({0x1, 0x10, 0x1, 0x20, 0x1}), 1, 18 * 2, 0, "three of class 1 on reels 1, 3, 5"},
        {onLineOne({0x3, 0x2, 0x2, 0x2, 0x40}), 1, 14 * 2, 0, "0x3 counts in class 1 only: three of class 2, not four"},
        {onLineOne({0x1, 0x1, 0x1, 0x1, 0x1}), 1, 5000 * 2, 1, "five of class 1"},
        {onLineOne({0x80, 0x40, 0x80, 0x40, 0x80}), 1, 5 * 2, 0, "three of class 8"},
        {onLineOne({0x100, 0x100, 0x100, 0x4, 0x8}), 1, 10 * 2, 0, "the bonus from the left on three reels"},
        {onLineOne({0x100, 0x4, 0x4, 0x4, 0x4}), 1, (50 + 2) * 2, 0, "four of class 3 and the bonus on reel 1"},
        {onLineOne({0x4, 0x100, 0x100, 0x100, 0x8}), 1, 0, 0, "the bonus counts only from reel 1"},
    };
    for (const lineCase& c : cases) {
        spin<mchFLEMB>(3012, c.w, 2, c.lines);
        EXPECT_EQ(g_spin.g_linewon[0], c.pay) << c.why;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.why;
        EXPECT_EQ(g_spin.nRespin, 0) << c.why;
    }
}

// The three reels carry different scatter symbols in three different rows, and the win is five
// times the total bet of 1 coin on 5 lines, so 25. In posSpecial 0 is the stop row, 1 above, 2
// below and -1 a reel without a scatter.
TEST_F(respinMachines, flembScatterOnReelsOneThreeFiveWinsThreeRespins)
{
    window w;
    w.above[0] = 0x200;
    w.below[2] = 0x20000;
    w.stop[4] = 0x1000;
    spin<mchFLEMB>(3012, w, 1, 5);
    EXPECT_EQ(g_spin.nRespin, 3);
    EXPECT_EQ(g_spin.nPay, 5 * 5);
    EXPECT_EQ(std::vector<int32_t>(g_spin.posSpecial, g_spin.posSpecial + 5), (std::vector<int32_t>{1, -1, 2, -1, 0}));
    // The same window is kept with reel 5 blanked, so two scatters remain, and they give neither
    // respins nor pay.
    w.stop[4] = B;
    spin<mchFLEMB>(3012, w, 1, 5);
    EXPECT_EQ(g_spin.nRespin, 0);
    EXPECT_EQ(g_spin.nPay, 0);
}

// Symbols match a class by equality, not by shared bits, so 0x3 joins neither 0x1 nor 0x2. One
// double turns 20 into 40 for three of class 1.
TEST_F(respinMachines, spravolClassesAreExactValues)
{
    const lineCase cases[] = {
        {onLineOne({0x3, 0x1, 0x1, 0x4, 0x4}), 1, 0, 0, "0x3 is no class: two of class 1 pay nothing"},
        {onLineOne({0x1, 0x1, 0x1, 0x4, 0x10}), 1, 20 * 2, 0, "three plain of class 1"},
        {onLineOne({0x1, 0x2, 0x1, 0x4, 0x10}), 1, 40 * 2, 0, "a double among three of class 1"},
        {onLineOne({0x2, 0x1, 0x1, 0x1, 0x1}), 1, 5000 * 2, 1, "five of class 1 with a double, off line 9"},
        {onLineNine(0x1), 9, 2500 * 2, 0, "five plain of class 1 on line 7"},
        {onLineOne({0x800, 0x20000, 0x2000, 0x10, 0x40}), 1, 25 * 2, 0, "the line of doubles on reels 1-3"},
        {onLineOne({0x10000, 0x20000, 0x10000, 0x40, 0x100}), 1, 20 * 2, 0, "three bees with the double bee"},
        {onLineOne({0x10000, 0x4, 0x40, 0x100, 0x400}), 1, 2 * 2, 0, "a lone bee on reel 1"},
    };
    for (const lineCase& c : cases) {
        spin<mchSPRAVOL>(3015, c.w, 2, c.lines);
        // One case plays nine lines, so the lines are summed: a stray win on another line would
        // fail the check as well.
        int32_t sum = 0;
        for (int32_t v : g_spin.g_linewon)
            sum += v;
        EXPECT_EQ(sum, c.pay) << c.why;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.why;
    }
}

TEST_F(respinMachines, spravolNinthLineDoubleAndFourOnes)
{
    window w; // line 9 of set B runs below, stop, below, stop, below
    w.below[0] = 0x2;
    w.stop[1] = w.below[2] = w.stop[3] = w.below[4] = 0x1;
    spin<mchSPRAVOL>(3015, w, 3, 9);
    EXPECT_EQ(g_spin.g_linewon[8], 10000 * 3);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    // Nine lines are played here too, so the placement of the symbols is what differs from the
    // spin before.
    spin<mchSPRAVOL>(3015, onLineOne({0x2, 0x1, 0x1, 0x1, 0x1}), 3, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 5000 * 3);
}

// Scatters on reels 1, 3 and 5 give five respins either way. The symbol on reel 5 picks the rest:
// 0x80000 sets flag 2 and pays 10 times the total bet, 90 here, while 0x40000 sets flag 3 and pays
// 45.
TEST_F(respinMachines, spravolScatterChoosesItsRespinPay)
{
    struct {
        uint32_t reelFive;
        int32_t flag, multiple;
    } const cases[] = {{0x80000, 2, 10}, {0x40000, 3, 5}};
    for (const auto& c : cases) {
        window w;
        w.stop[0] = 0x40000;
        w.above[2] = 0x40000;
        w.below[4] = c.reelFive;
        spin<mchSPRAVOL>(3015, w, 1, 9);
        EXPECT_EQ(g_spin.nRespin, 5);
        EXPECT_EQ(g_spin.nFeature1, c.flag);
        EXPECT_EQ(g_spin.nPay, c.multiple * 9);
    }
}

// Pay goes by how many reels show the scatter, but holding goes by the unbroken run from reel 1.
// Reels 1, 2 and 4 pay as three, 5 x 9 = 45, yet hold two. Reels 2 to 4 pay the same and hold
// none, so no respins follow.
TEST_F(respinMachines, mavretHoldsTheRunFromReelOne)
{
    struct {
        std::vector<int> reels;
        std::vector<int32_t> held;
        int32_t picked, respins, multiple;
        const char* why;
    } const cases[] = {
        {{0, 1, 3}, {1, 1, 0, 0, 0}, 2, 3, 5, "reels 1, 2 and 4: the run is two"},
        {{0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, 5, 0, 50, "a full run earns no respins"},
        {{1, 2, 3}, {0, 0, 0, 0, 0}, 0, 0, 5, "no run from reel 1"},
        {{0, 1, 2, 3}, {1, 1, 1, 1, 0}, 4, 3, 10, "a run of four"},
    };
    for (const auto& c : cases) {
        window w;
        for (int r : c.reels)
            w.above[r] = 0x800;
        spin<mchMAVRET>(3017, w, 1, 9);
        EXPECT_EQ(five(g_spin.bnsSpecial), c.held) << c.why;
        EXPECT_EQ(g_spin.selectedP, c.picked) << c.why;
        EXPECT_EQ(g_spin.nRespin, c.respins) << c.why;
        EXPECT_EQ(g_spin.nPay, c.multiple * 9) << c.why;
    }
}

} // namespace

} // namespace respinMachines_test_unit
