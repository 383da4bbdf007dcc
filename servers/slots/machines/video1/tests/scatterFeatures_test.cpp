// Machines 3007, 3013 and 3016 on chosen windows: the stork and episode
// line features and the love scatter; the six-row pay groups and the
// five-reel scatter feature of three prizes.
#include <gtest/gtest.h>

#include "video1Kit.h"
#include "video1Machines.h"

namespace scatterFeatures_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using scatterFeatures = spinTest;

// The four words feed, in order, the stork prize, the episode row, the love prize and the episode
// choice. They are all zero here because these lines start no feature, which leaves nPay as the
// plain line win times 2 coins.
TEST_F(scatterFeatures, velmLines)
{
    struct {
        window w;
        int32_t pay, top;
    } const cases[] = {
        {onLineOne({0x1, 0x1, 0x1, 0x1, 0x1}), 10000, 1}, {onLineOne({0x2, 0x4, 0x8, 0x4, 0x2}), 100, 0},
        {onLineOne({0x1, 0x20, 0x1, 0x20, B}), 25, 0},    {onLineOne({0x1, B, B, B, B}), 2, 0},
        {onLineOne({0x2, 0x2, 0x2, 0x2, 0x2}), 2500, 0},  {onLineOne({0x20, 0x40, 0x20, B, B}), 0, 0},
    };
    for (const auto& c : cases) {
        spin<mchVELM>(3007, c.w, 2, 1, {0, 0, 0, 0});
        EXPECT_EQ(g_spin.nPay, c.pay * 2);
        EXPECT_EQ(g_spin.bHighestPay, c.top);
    }
}

// The length of the 0x10 run from reel 1 selects the prize table, then the word selects a row in
// it. With three long, word 14 still gives 10 and word 15 gives 15. A 0x10 on reel 5 behind a
// blank reel 4 does not lengthen the run.
TEST_F(scatterFeatures, velmStorkRowsForItsLength)
{
    struct {
        uint32_t s4, s5;
        int32_t word, prize;
        int count;
    } const cases[] = {
        {B, B, 0, 10, 3},    {B, 0x10, 14, 10, 3},     {B, B, 15, 15, 3},
        {0x10, B, 9, 25, 4}, {0x10, 0x10, 99, 200, 5}, {0x10, 0x10, 104, 50, 5},
    };
    for (const auto& c : cases) {
        window w = onLineOne({0x10, 0x10, 0x10, c.s4, c.s5});
        spin<mchVELM>(3007, w, 3, 9, {c.word, 0, 0, 0});
        EXPECT_EQ(g_spin.firstScrCnt, c.count) << c.word;
        EXPECT_EQ(g_spin.nFeature1, c.prize * 3) << c.word;
        // The prize is multiplied by the 3 coins on the line, not by the 27 of the whole bet, and
        // nothing else is added for the line.
        EXPECT_EQ(g_spin.nPay, c.prize * 3) << c.word;
        EXPECT_EQ(g_spin.specialLine1, 0);
        // Reels inside the run report row 0, the stop row, and those past its end report -1.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial2[r], r < c.count ? 0 : -1) << c.word << " reel " << r;
    }
}

// The last word modulo 3 is the choice: 0 and 1 lead to the jury, 2 to the widow. The second word
// then picks the row, whose prizes are multiplied by the line bet, so a sum of 250 is 500 at 2
// coins.
TEST_F(scatterFeatures, velmEpisodeByChoiceAndLength)
{
    struct {
        uint32_t s4;
        int32_t word, choiceWord;
        int n;
        int32_t sum;
    } const cases[] = {
        {B, 119, 0, 12, 250},  // the jury, three: its last row
        {B, 0, 4, 2, 25},      // the jury again (4 mod 3 = 1): its first row
        {B, 119, 2, 6, 250},   // the widow, three: its last row
        {0x200, 240, 1, 0, 0}, // four long: the jury's four table, its first row
    };
    for (const auto& c : cases) {
        window w = onLineOne({0x200, 0x200, 0x200, c.s4, B});
        spin<mchVELM>(3007, w, 2, 1, {0, c.word, 0, c.choiceWord});
        EXPECT_EQ(g_spin.randph1, c.choiceWord % 3);
        // A count of 0 in the table marks the four-long case, which has its own expectation of
        // three prizes, 25 + 15 + 10, and skips the checks below.
        if (c.n == 0) {
            EXPECT_EQ(g_spin.onScrItem[0], 3);
            EXPECT_EQ(g_spin.nFeature2, (25 + 15 + 10) * 2);
            continue;
        }
        EXPECT_EQ(g_spin.onScrItem[0], c.n) << c.word;
        EXPECT_EQ(g_spin.nFeature2, c.sum * 2) << c.word;
        int32_t shown = 0;
        // Entry 0 of onScrItem holds the number of prizes, so the amounts start at 1. They already
        // include the bet and must add up to the feature's win.
        for (int i = 1; i <= c.n; ++i)
            shown += g_spin.onScrItem[i];
        EXPECT_EQ(shown, g_spin.nFeature2);
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature2);
    }
}

// The lowest bit of reels is reel 1. The feature needs reels 2, 3 and 4 together: 0b10110 lacks
// reel 4 and pays nothing, while an extra symbol on reel 5 does no harm. The multiple applies to
// the total bet of 9.
TEST_F(scatterFeatures, velmLoveOnReelsTwoToFour)
{
    struct {
        int reels;
        int32_t word, multiple;
    } const cases[] = {{0b01110, 999, 100}, {0b01110, 19, 1}, {0b01110, 20, 2}, {0b11110, 1979, 35}, {0b10110, 999, 0}};
    for (const auto& c : cases) {
        window w;
        const uint32_t love[5] = {0x400, 0x400, 0x800, 0x1000, 0x1000};
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1 << r))
                w.below[r] = love[r];
        spin<mchVELM>(3007, w, 1, 9, {0, 0, c.word, 0});
        EXPECT_EQ(g_spin.nFeature3, c.multiple * 9) << c.word;
        EXPECT_EQ(g_spin.nPay, c.multiple * 9) << c.word;
    }
}

// A mask of 0xFFFFFFFF accepts any symbol. Each group on 3013 has six rows: one five, two fours
// and three threes, shifted from left to right, so 78 rows are 13 groups.
TEST_F(scatterFeatures, sixRowGroupsByRule)
{
    const lineTable& d = mchGRUNTMB::lines();
    ASSERT_EQ(d.count, 78);
    EXPECT_EQ(d.rows[0].pay, 25000);
    EXPECT_EQ(d.rows[0].mask[4], 0x40u);
    EXPECT_EQ(d.rows[2].mask[0], 0xFFFFFFFFu);
    EXPECT_EQ(d.rows[5].mask[2], 0x40u);
    EXPECT_EQ(d.rows[5].mask[1], 0xFFFFFFFFu);
    EXPECT_EQ(d.rows[77].mask[2], 0x4u);
    EXPECT_EQ(d.rows[77].mask[1], 0xFFFFFFFFu);
    EXPECT_EQ(d.rows[77].pay, 5);

    // The block after row 5 holds three masks together: three fives in rows 6 to 8, six fours in
    // rows 9 to 14, and the threes from row 15. Moving a row changes every index checked here.
    const lineTable& z = mchZUNKOTH::lines();
    ASSERT_EQ(z.count, 78);
    EXPECT_EQ(z.rows[0].mask[0], 0x2000u);
    EXPECT_EQ(z.rows[0].pay, 5000);
    EXPECT_EQ(z.rows[6].mask[4], 0x2400u); // the block's fives follow the single's six rows
    EXPECT_EQ(z.rows[8].mask[4], 0x2100u);
    EXPECT_EQ(z.rows[9].mask[4], 0xFFFFFFFFu); // then each mask's fours
    EXPECT_EQ(z.rows[9].pay, 100);
    EXPECT_EQ(z.rows[15].mask[0], 0x2400u); // then each mask's threes
    EXPECT_EQ(z.rows[15].pay, 50);
    EXPECT_EQ(z.rows[77].mask[4], 0x2u);
    EXPECT_EQ(z.rows[77].pay, 5);

    // The windows cover wins away from reel 1: 0x2, 0x40, 0x2 in the middle pays 50, as 0x40
    // stands in. A blank on reel 3 leaves two symbols on each side, which pays nothing.
    struct {
        bool dragon;
        window w;
        int32_t pay, top;
    } const cases[] = {
        {true, onLineOne({0x40, 0x40, 0x40, 0x40, 0x40}), 25000, 1},
        {true, onLineOne({B, 0x2, 0x40, 0x2, B}), 50, 0},
        {true, onLineOne({B, 0x80, 0x10, 0x10, 0x10}), 25, 0},
        {true, onLineOne({0x4, 0x4, B, 0x4, 0x4}), 0, 0},
        {false, onLineOne({0x2000, 0x2000, 0x2000, 0x2000, 0x2000}), 5000, 1},
        {false, onLineOne({0x400, 0x2000, 0x400, 0x400, 0x400}), 250, 0},
        {false, onLineOne({B, B, 0x4, 0x800, 0x4}), 5, 0},
    };
    for (const auto& c : cases) {
        if (c.dragon)
            spin<mchGRUNTMB>(3013, c.w, 3, 1, {0});
        else
            spin<mchZUNKOTH>(3016, c.w, 3, 1, {0});
        EXPECT_EQ(g_spin.nPay, c.pay * 3) << c.dragon;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.dragon;
    }
}

// Five scatters draw three prizes that add up to the multiple, and the first is shown in
// onScrItem[0]. Shorter runs pay a fixed multiple from either side, while 0b11011 is broken in the
// middle and pays nothing.
TEST_F(scatterFeatures, fiveScattersDrawThreePrizes)
{
    struct {
        bool dragon;
        int reels;
        int32_t word, multiple, first;
    } const cases[] = {
        {true, 0b11111, 0, 200, 35}, {true, 0b11111, 9999, 12, 4}, {true, 0b01111, 0, 5, 0},
        {true, 0b11100, 0, 2, 0},    {true, 0b11011, 0, 0, 0},     {false, 0b11111, 10000, 200, 35},
        {false, 0b11110, 0, 5, 0},   {false, 0b00111, 7, 2, 0},
    };
    for (const auto& c : cases) {
        window w;
        const uint32_t sym = c.dragon ? 0x100 : 0x1;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1 << r))
                w.above[r] = sym;
        // The spin context is shared between cases, and the shorter runs expect 0 here, so a first
        // prize left by an earlier case must not be what is read.
        g_spin.onScrItem[0] = 0;
        if (c.dragon)
            spin<mchGRUNTMB>(3013, w, 1, 5, {c.word});
        else
            spin<mchZUNKOTH>(3016, w, 1, 9, {c.word});
        // This is the total bet, 1 coin on 5 or 9 lines, and must follow the line counts passed to
        // the spins above.
        const int32_t bet = c.dragon ? 5 : 9;
        EXPECT_EQ(g_spin.nPay, c.multiple * bet) << c.reels << " word " << c.word;
        EXPECT_EQ(g_spin.nFeature1, c.reels == 0b11111 ? c.multiple * bet : 0) << c.reels;
        EXPECT_EQ(g_spin.onScrItem[0], c.first * bet) << c.reels;
        EXPECT_EQ(g_spin.posSpecial[0], (c.reels & 1) ? 1 : -1);
    }
}

} // namespace

} // namespace scatterFeatures_test_unit
