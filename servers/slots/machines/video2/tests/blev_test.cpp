// Machine 8002: coded lines without a wild, the fair prize chosen by word 0,
// the five-stage harvest (rain, pests, an eaten plant ending it, a harvest
// of 0 paying nothing, words re-read as -1 by a second harvest) and the
// ladybug scatter on the total bet.
#include <gtest/gtest.h>

#include "blevMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace blev_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Blev = shownTest<mchBLEV>;

TEST_F(Blev, FairLinePaysNothingAndTheSpinPaysTheChosenPrize)
{
    struct Case {
        std::initializer_list<uint32_t> line;
        int32_t code, word0, choice, prize;
        int32_t prizes[3];
    } cases[] = {
        {{0x8, 0x8, 0x100, 0x8, 0x2}, 34, 4, 5, 120, {280, 170, 120}},
        {{0x4, 0x4, 0x100, 0x2, 0x2}, 23, 0, 1, 120, {120, 60, 30}},
        {{0x10, 0x10, 0x100, 0x10, 0x10}, 45, 5, 6, 200, {800, 400, 200}},
        {{0x4, 0x4, 0x100, 0x4, 0x4}, 25, 8, 3, 600, {1000, 600, 350}},
        {{0x8, 0x8, 0x100, 0x1, 0x1}, 33, 3, 4, 50, {100, 50, 24}},
    };
    for (const auto& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesCoded[2], c.line);
        shown.spin(w, 3, 9, {c.word0});
        EXPECT_EQ(g_spin.lineflag[2], c.code) << c.code;
        EXPECT_EQ(g_spin.g_linewon[2], 0) << c.code;
        EXPECT_EQ(g_spin.nFeature2, c.choice) << c.code;
        EXPECT_EQ(g_spin.firstScrCnt, 2) << c.code;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g_spin.compete[1 + i], c.prizes[i]) << c.code;
        EXPECT_EQ(g_spin.compete[4], c.code);
        EXPECT_EQ(g_spin.nPay, c.prize * 3) << c.code;
    }
}

// Words 2-12: rain, then two a stage. a = 327687 (halves 5 and 7, a mod 7
// = 3) and b = 5 grow one plant of size 1 everywhere, and the stages whose
// pests always come (2, 3, 4 on a run of three) eat nothing.
TEST_F(Blev, HarvestPaysEveryStageAndRainTriplesSome)
{
    struct Case {
        const char* what;
        int32_t rainWord, rain, perCoin;
    } cases[] = {
        {"no rain", 0, 0, 3 * (5 + 10 + 15 + 25 + 35)},
        {"rain 6 triples stages 2 and 5", 970, 6, 3 * (5 + 30 + 15 + 25 + 105)},
        {"rain 8 triples stages 4 and 5", 999, 8, 3 * (5 + 10 + 15 + 75 + 105)},
        {"rain 2 triples stage 2", 860, 2, 3 * (5 + 30 + 15 + 25 + 35)},
    };
    constexpr int32_t a = 327687, b = 5;
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesCoded[0], {0x400, 0x400, 0x400, 0x2, 0x4});
        shown.spin(w, 2, 1, {0, 0, c.rainWord, a, b, a, b, a, b, a, b, a, b});
        EXPECT_EQ(g_spin.lineflag[0], 13) << c.what;
        EXPECT_EQ(g_spin.g_linewon[0], 10 * 2) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.perCoin * 2) << c.what;
        EXPECT_EQ(g_spin.nPay, 10 * 2 + c.perCoin * 2) << c.what;
        EXPECT_EQ(g_spin.onScrItem[15], c.rain) << c.what;
        const int32_t pests[5] = {0, 0, 1, 1, 2};
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(g_spin.onScrItem[20 + s], pests[s]) << c.what;
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(g_spin.onScrItem[i], 1) << c.what;
    }
}

TEST_F(Blev, HarvestWhoseFirstPlantIsEatenPaysNothing)
{
    window w;
    w.onLine(kLinesCoded[0], {0x400, 0x400, 0x400, 0x2, 0x4});
    // Stage 1: a = 7 (a mod 7 = 0), b's high half 9 brings the pest.
    shown.spin(w, 2, 1, {0, 0, 0, 7, 589829});
    EXPECT_EQ(g_spin.onScrItem[0], -1);
    EXPECT_EQ(g_spin.onScrItem[20], 1);
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nPay, 10 * 2);
}

// A second harvest line reads the first's plants as words: an eaten plant
// is -1, whose remainders are taken non-negative (-1 mod 7 is 6, so no
// plant is eaten; -1 mod 1000 is 999, rain 8).
TEST_F(Blev, HarvestOnWordsOfMinusOneStaysOnItsPlants)
{
    std::fill(std::begin(g_spin.onScrItem), std::end(g_spin.onScrItem), -1);
    g_spin.betpl = 1;
    Triggers345Stage12345(g_spin, 3);
    EXPECT_EQ(g_spin.nFeature1, 1215);
    EXPECT_EQ(g_spin.onScrItem[15], 8);
    const int32_t pests[5] = {0, 1, 1, 2, 2};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(g_spin.onScrItem[20 + s], pests[s]) << s;
    for (int i = 0; i < 15; ++i)
        EXPECT_GE(g_spin.onScrItem[i], 0) << i;
}

// The first harvest (run of three) loses its first plant and pays 0; the
// second (run of four) grows from the first's plants and rain word -1:
// rain 8, and the plants eaten by its pests are others.
TEST_F(Blev, SecondHarvestLineGrowsFromTheFirstsPlants)
{
    window w;
    w.onLine(kLinesCoded[0], {0x400, 0x400, 0x400, 0x2, 0x4});
    w.onLine(kLinesCoded[1], {0x400, 0x400, 0x400, 0x400, 0x2});
    shown.spin(w, 1, 2, {0, 0, 0, 7, 589829});
    EXPECT_EQ(g_spin.lineflag[1], 14);
    EXPECT_EQ(g_spin.firstScrCnt, 1);
    EXPECT_EQ(g_spin.onScrItem[15], 8);
    EXPECT_EQ(g_spin.onScrItem[12], -1);
    EXPECT_EQ(g_spin.nFeature1, 305);
    EXPECT_EQ(g_spin.nPay, 10 + 100 + 305);
}

TEST_F(Blev, LadybugsPayOnTheTotalBet)
{
    struct Case {
        int reels;
        int32_t times;
    } cases[] = {{2, 0}, {3, 3}, {4, 15}, {5, 125}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        for (int r = 0; r < c.reels; ++r)
            (r % 2 ? w.above : w.below)[4 - r] = mchBLEV::kLadybug;
        shown.spin(w, 2, 7);
        EXPECT_EQ(g_spin.nFeature3, c.times * 14) << c.reels;
        EXPECT_EQ(g_spin.nPay, c.times * 14) << c.reels;
        EXPECT_EQ(g_spin.posSpecial[4], 2) << c.reels;
        EXPECT_EQ(g_spin.posSpecial[0], c.reels == 5 ? 2 : -1) << c.reels;
    }
}

} // namespace

} // namespace blev_test_unit
