// Machine 8012: the 16-bit number stream, merging piles and picks paid on
// every run line instead of its row, free spins drawn on every run line.
#include <gtest/gtest.h>

#include "grovMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace grov_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Grov = shownTest<mchGROV>;

int32_t halves(uint32_t lo, uint32_t hi)
{
    return int32_t((hi << 16) | lo);
}

TEST_F(Grov, StreamTakesLowThenHighHalvesAndEndsInZeros)
{
    tag_SLOTS_RESULT r{};
    r.words[0] = halves(7, 9);
    r.words[19] = halves(11, 13);
    FillRndNums(g_spin, r);
    EXPECT_EQ(GetRndNum(g_spin, 100), 7u);
    EXPECT_EQ(GetRndNum(g_spin, 5), 4u);
    for (int i = 2; i < 38; ++i)
        GetRndNum(g_spin, 100);
    EXPECT_EQ(GetRndNum(g_spin, 100), 11u);
    EXPECT_EQ(GetRndNum(g_spin, 100), 13u);
    for (int i = 0; i < 200; ++i) // past the stream and past bnsSLine
        EXPECT_EQ(GetRndNum(g_spin, 100), 0u);
}

// Each spin's stream keeps its own place: filling another spin's stream
// between two draws leaves this one where it was.
TEST_F(Grov, TwoSpinsInterleavedKeepTheirOwnStreamPlace)
{
    tag_SLOTS_RESULT a{}, b{};
    a.words[0] = halves(7, 9);
    a.words[1] = halves(21, 23);
    b.words[0] = halves(40, 41);
    SpinContext first, second;
    FillRndNums(first, a);
    EXPECT_EQ(GetRndNum(first, 100), 7u);
    FillRndNums(second, b);
    EXPECT_EQ(GetRndNum(first, 100), 9u);
    EXPECT_EQ(GetRndNum(second, 100), 40u);
    EXPECT_EQ(GetRndNum(first, 100), 21u);
    EXPECT_EQ(GetRndNum(second, 100), 41u);
}

// Numbers: five pile draws of 2 (each pile 3), then 0 from the stop draw.
TEST_F(Grov, PilesPaidOnEveryRunLineAndDrawnOnce)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x1, 0x1, 0x1, 0x80, 0x80});
    w.onLine(kLinesTwentyFive[1], {0x4, 0x1, 0x1, 0x1, 0x1});
    shown.spin(w, 2, 2, {halves(2, 2), halves(2, 2), halves(2, 0)});
    EXPECT_EQ(g_spin.nFeature1, 3 * 2 * 25);
    EXPECT_EQ(g_spin.onScrItem[0], 150);
    EXPECT_EQ(g_spin.onScrItem[1], 150);
    EXPECT_EQ(g_spin.nPay, 300);
    EXPECT_EQ(g_spin.specialLine1, 0);
    EXPECT_EQ(g_spin.bnsSLine[0], 3);
    EXPECT_EQ(g_spin.bnsSLine[1], 9);
    const int32_t want[5] = {0, 0, 0, -1, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial[r], want[r]) << r;
}

TEST_F(Grov, PilesMergeUntilStopped)
{
    tag_SLOTS_RESULT r{};
    // 0,0,0,0,0 (piles 1 each), 3 (go on), 0 (merge pile 4 into 0: 2),
    // 0,0,0,0 (piles 3,2,2,2), 0 (stop).
    r.words[0] = halves(0, 0);
    r.words[1] = halves(0, 0);
    r.words[2] = halves(0, 3);
    r.words[3] = halves(0, 0);
    r.words[4] = halves(0, 0);
    r.words[5] = halves(0, 0);
    FillRndNums(g_spin, r);
    g_spin.betpl = 1;
    EXPECT_EQ(CalcFeature1(g_spin), 3 * 25);
}

TEST_F(Grov, PicksByTheSubjectBounds)
{
    tag_SLOTS_RESULT r{};
    // Run of 3: picks 1 + 1 + 2 = 4; subjects at 19 (1), 20 (1), 94 (6), 99 (6).
    r.words[0] = halves(0, 0);
    r.words[1] = halves(1, 19);
    r.words[2] = halves(20, 94);
    r.words[3] = halves(99, 0);
    FillRndNums(g_spin, r);
    g_spin.betpl = 2;
    EXPECT_EQ(CalcFeature2(g_spin, 3), (1 + 1 + 6 + 6) * 2 * 6);
}

TEST_F(Grov, FreeSpinRunsNeedAdjacentPlacesAndTheLastStands)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x400, 0x400, 0x400, 0x4, 0x400});
    w.onLine(kLinesTwentyFive[1], {0x8, 0x400, 0x400, 0x400, 0x400});
    shown.spin(w, 1, 2, {halves(3, 6)});
    EXPECT_EQ(g_spin.nFeature3, 6 + 9);
    EXPECT_EQ(g_spin.specialLine3, 1);
    EXPECT_EQ(g_spin.bnsSLine[0], 3);
    EXPECT_EQ(g_spin.bnsSLine[1], 9);
    EXPECT_EQ(m.respinsGranted(g_spin, true), 15);
    const int32_t want[5] = {0, 1, 1, 1, 1}; // line 0's reels 0-2, then line 1's reels 1-4
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial3[r], want[r]) << r;
}

TEST_F(Grov, FeatureLineBeatsItsRow)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x2, 0x2, 0x2, 0x800, 0x2});
    shown.spin(w, 1, 1, {halves(0, 0), halves(0, 0)});
    EXPECT_GT(g_spin.nFeature2, 0);
    EXPECT_EQ(g_spin.nPay, g_spin.nFeature2);
    w = window();
    w.onLine(kLinesTwentyFive[0], {0x80, 0x800, 0x800, 0x800, 0x80});
    clearSpin();
    shown.spin(w, 2, 1);
    EXPECT_EQ(g_spin.nPay, 400 * 2);
    EXPECT_EQ(g_spin.bnsSLine[0], 5);
}

} // namespace

} // namespace grov_test_unit
