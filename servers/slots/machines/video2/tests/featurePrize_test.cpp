// The feature-prize machines: the first line that pays nothing and matches
// the second table wins a prize drawn from word 0, recorded for the client;
// the top award; the count scatter.
#include <gtest/gtest.h>

#include "featurePrize.h"
#include "v2Kit.h"

namespace featurePrize_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using FeaturePrize = shownTest<mchTRIMZ>;

TEST_F(FeaturePrize, FirstNonPayingLineWinsAndIsRecorded)
{
    window w;
    // The feature needs a line without a prize of its own. Line index 3 comes first but pays 100 *
    // 2, so the feature falls to index 5.
    w.onLine(kLineSetA[5], {0x20, 0x20, 0x20, 0x20, 0x4}); // reels 1-4 of line 6
    w.onLine(kLineSetA[3], {0x1, 0x1, 0x1, B, B});         // line 4 pays 1x3
    // The high digits are there to show that only the remainder by 100, here 75, picks the prize.
    shown.spin(w, 2, 9, {1234567 * 100 + 75});
    EXPECT_EQ(g_spin.g_linewon[3], 200);
    EXPECT_EQ(g_spin.specialLine2, 5);
    EXPECT_EQ(g_spin.randph1, 4);
    EXPECT_EQ(g_spin.nFeature2, 100 * 2); // 20x4, prize 3 (word 0 mod 100 = 75)
    // Reel 4 lies outside the four-reel match and is marked -1.
    const int32_t rows[5] = {0, 1, 1, 1, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial2[r], rows[r]) << r;
    EXPECT_EQ(g_spin.nPay, 200 + 200);
}

TEST_F(FeaturePrize, WordZeroPicksThePrize)
{
    // The words sit on both sides of each step, at 40, 70 and 90, and 7739 must act like 39.
    struct Case {
        int32_t word;
        int32_t prize;
    } cases[] = {{39, 15}, {40, 20}, {69, 20}, {70, 25}, {89, 25}, {90, 30}, {100 * 77 + 39, 15}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLineSetA[0], {0x20, 0x20, 0x20, B, B});
        shown.spin(w, 1, 9, {c.word});
        EXPECT_EQ(g_spin.nFeature2, c.prize) << c.word;
        EXPECT_EQ(g_spin.randph1, 3) << c.word;
        EXPECT_EQ(g_spin.specialLine2, 0);
    }
}

TEST_F(FeaturePrize, OnlyTheFirstOfTwoMatchingLinesWins)
{
    window w;
    w.onLine(kLineSetA[1], {0x8, 0x8, 0x8, 0x8, 0x8}); // line 2: 8x5, prizes 150..300
    w.onLine(kLineSetA[2], {0x20, 0x20, 0x20, B, B});  // line 3: 20x3
    // This line matches as well, but a second prize would lift nPay above the 300 expected.
    shown.spin(w, 1, 9, {95});
    EXPECT_EQ(g_spin.specialLine2, 1);
    EXPECT_EQ(g_spin.nFeature2, 300);
    EXPECT_EQ(g_spin.nPay, 300);
}

TEST_F(FeaturePrize, TopAwardOnlyOnFiveOfTheTopSymbol)
{
    window w;
    w.onLine(kLineSetA[0], {0x1, 0x1, 0x1, 0x1, 0x1});
    shown.spin(w, 3, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 30000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    clearSpin();
    w.stop[4] = B;
    shown.spin(w, 3, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 3000);
    EXPECT_EQ(g_spin.bHighestPay, 0);
}

TEST_F(FeaturePrize, ScatterCountsAnyRowOfAnyReel)
{
    window w;
    // Reels 2 and 3 show none, so the symbols need not be adjacent. Reel 4 shows two yet reports
    // one row, 1 for above. The prize is 10 times the total bet of 18.
    w.below[0] = 0x2;
    w.stop[1] = 0x2;
    w.above[4] = 0x2;
    w.below[4] = 0x2;
    shown.spin(w, 2, 9);
    EXPECT_EQ(g_spin.nFeature1, 2 * 9 * 10);
    EXPECT_EQ(g_spin.nPay, 180);
    const int32_t rows[5] = {2, 0, -1, -1, 1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial[r], rows[r]) << r;
}

TEST_F(FeaturePrize, OneLinePlayedJudgesOnlyTheStops)
{
    window w;
    w.onLine(kLineSetA[1], {0x1, 0x1, 0x1, 0x1, 0x1});
    w.onLine(kLineSetA[0], {0x4, 0x4, 0x4, B, B});
    // Stale values make the later zeros meaningful: the spin itself must clear the lines it does
    // not play. Line index 1 holds five of the top symbol, which would pay if it were judged.
    for (int32_t& v : g_spin.g_linewon)
        v = 77;
    shown.spin(w, 1, 1);
    EXPECT_EQ(g_spin.g_linewon[0], 5);
    for (int l = 1; l < 15; ++l)
        EXPECT_EQ(g_spin.g_linewon[l], 0) << l;
    EXPECT_EQ(g_spin.nPay, 5);
}

TEST(Twindel, TopScatterAndPrizeTables)
{
    // A plain TEST has no fixture, so the shared g_spin is cleared by hand before each spin.
    clearSpin();
    mchTWINDEL m;
    shownMachine shown{m};
    window w;
    w.onLine(kLineSetA[0], {0x10, 0x10, 0x10, 0x10, 0x10});
    // The scatters stand above the stops and so leave the top line intact; the prize is 10 times
    // the 9 coins bet.
    w.above[0] = w.above[2] = w.above[3] = 0x4;
    shown.spin(w, 1, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 8000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    EXPECT_EQ(g_spin.nFeature1, 9 * 10);
    clearSpin();
    window f;
    // The first four symbols are not all alike, yet they match as one mixed group; word 90 gives
    // 50, doubled by the 2 coins.
    f.onLine(kLineSetA[2], {0x2, 0x200, 0x8, 0x2, B}); // mixed 20Ax4
    shown.spin(f, 2, 9, {90});
    EXPECT_EQ(g_spin.nFeature2, 50 * 2);
    EXPECT_EQ(g_spin.specialLine2, 2);
}

} // namespace

} // namespace featurePrize_test_unit
