// The burglar and sheriff machines 3009 and 3008 on chosen windows: two
// tables a line, the burglar on the chosen reel, safes whose shown order
// never changes the prize, the mixed-symbol row, bottles and stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "video1Kit.h"
#include "video1Machines.h"
#include "videoData.h"

namespace burglarMachines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using burglarMachines = spinTest;

TEST_F(burglarMachines, kwoblLinesPayFromBothTables)
{
    // Each pay is per unit of bet and adds both tables: two burglars from the left give 5 and four
    // eights from the right give 100, so that line expects 105. With {0x8, 0x8, B, 0x8, 0x8} the
    // blank on reel 3 breaks the runs from both ends, so neither table pays.
    struct {
        window w;
        int32_t pay;
        int32_t top;
        const char* why;
    } const cases[] = {
        {onLineOne({0x2, 0x1, 0x2, 0x1, 0x2}), 1000, 1, "the top award, wilds on reels 2 and 4"},
        {onLineOne({0x2, 0x2, 0x2, B, B}), 25, 0, "three burglars from the left"},
        {onLineOne({0x2, B, B, B, 0x2}), 5, 0, "burglars on reels 1 and 5"},
        {onLineOne({0x8, 0x1, 0x8, 0x1, 0x8}), 500, 0, "the second table's five, wilds standing in"},
        {onLineOne({B, 0x1, 0x100, 0x100, 0x100}), 10, 0, "four from the right"},
        {onLineOne({0x2, 0x1, 0x8, 0x1, 0x8}), 5 + 100, 0, "both tables: two burglars left, four eights right"},
        {onLineOne({0x8, 0x8, B, 0x8, 0x8}), 0, 0, "no three in a row"},
    };
    for (const auto& c : cases) {
        g_spin.spinbtn = 1; // no reel chosen: the burglar stays out
        // Bet 2 on a single line: the top award comes to 1000 * 2 = 2000, and nPay holds that
        // line's pay alone as long as both features stay shut.
        spin<mchKWOBL>(3009, c.w, 2, 1, {0, 0});
        EXPECT_EQ(g_spin.nPay, c.pay * 2) << c.why;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.why;
    }
}

TEST_F(burglarMachines, kwoblBurglarOnlyOnTheChosenReel)
{
    // choice and reel count from 0, so choice 2 is reel 3. Words 149 and 150 stand on either side
    // of a step there, from 1 to 2 times the total bet. A burglar on a reel other than the chosen
    // one, choice 3 and the negative -2 pay nothing even with word 999.
    struct {
        int32_t choice;
        int reel, row;
        int32_t word;
        int32_t multiple;
    } const cases[] = {
        {2, 2, 2, 999, 20}, {2, 2, 0, 150, 2}, {2, 2, 1, 149, 1}, {0, 0, 1, 994, 10},
        {4, 4, 0, 985, 10}, {4, 0, 0, 999, 0}, {3, 3, 0, 999, 0}, {-2, 2, 0, 999, 0},
    };
    for (const auto& c : cases) {
        window w;
        (c.row == 0 ? w.stop : c.row == 1 ? w.above : w.below)[c.reel] = 0x2;
        g_spin.spinbtn = c.choice;
        spin<mchKWOBL>(3009, w, 1, 9, {c.word, 0});
        EXPECT_EQ(g_spin.nFeature1, c.multiple * 9) << c.choice << " word " << c.word;
        // The equality also shows that a lone burglar adds no line pay, although nine lines are
        // played and some cases put it on reel 1 or 5.
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1) << c.choice;
        // The burglar's row is reported only where it pays; a case with multiple 0 must leave -1
        // on all five reels, even the one that shows the symbol.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], c.multiple && r == c.reel ? c.row : -1) << c.choice;
    }
}

TEST_F(burglarMachines, kwoblSafePrizeWhateverTheShownOrder)
{
    // The words used below are meant to hit the first and the last row, so a table of another
    // length stops the test here.
    const videoTable& t = videoTableOf(3009, "safecrackerprobt");
    ASSERT_EQ(t.rows, 69);
    window w;
    w.stop[0] = w.above[2] = w.below[4] = 0x4;
    g_spin.spinbtn = 3; // no burglar; the safes still open
    std::vector<int32_t> first;
    for (long seed : {1L, 2L, 99L}) {
        // The seed may change only the order in which the safes are shown; the prize has to follow
        // from the result word, so it is the same for all three seeds.
        srand48(seed);
        spin<mchKWOBL>(3009, w, 1, 9, {0, 1999}); // 999: the last row
        EXPECT_EQ(g_spin.nFeature2, 200 * 9);
        EXPECT_EQ(g_spin.nPay, 200 * 9);
        EXPECT_EQ(g_spin.onScrItem[0], 19);
        EXPECT_EQ(g_spin.onScrItem[1], 1);
        // Entry 0 holds the number of safes, so with 19 of them the values fill entries 2 to 20.
        // Sorting removes the order before the seeds are compared.
        std::vector<int32_t> shown(g_spin.onScrItem + 2, g_spin.onScrItem + 21);
        std::sort(shown.begin(), shown.end());
        if (first.empty())
            first = shown;
        EXPECT_EQ(shown, first) << "the same safes in any order";
        // The shown values already include the total bet: the 19 of them add up to 200 * 9 = 1800,
        // the prize paid.
        EXPECT_EQ(std::accumulate(shown.begin(), shown.end(), 0), 200 * 9);
    }
    EXPECT_EQ((std::vector<int32_t>{g_spin.posSpecial2[0], g_spin.posSpecial2[1], g_spin.posSpecial2[2],
                                    g_spin.posSpecial2[3], g_spin.posSpecial2[4]}),
              (std::vector<int32_t>{0, -1, 1, -1, 2}));
    spin<mchKWOBL>(3009, w, 1, 9, {0, 0}); // the first row: three safes of one
    EXPECT_EQ(g_spin.nFeature2, 3 * 9);
    w.below[4] = B;
    spin<mchKWOBL>(3009, w, 1, 9, {0, 0});
    EXPECT_EQ(g_spin.nFeature2, 0) << "two safes open nothing";
}

TEST_F(burglarMachines, plorgLinesBottlesAndStars)
{
    // 0x2, 0x4 and 0x8 mixed on a line pay 150 where five 0x2 pay 1000. 0x1 stands in for 0x20 on
    // reel 1 and pays 1 when alone there, but it cannot join 0x20 and 0x40 into a run.
    struct {
        window w;
        int32_t pay;
        int32_t top;
    } const lines[] = {
        {onLineOne({0x2, 0x2, 0x2, 0x2, 0x2}), 1000, 1}, {onLineOne({0x2, 0x4, 0x8, 0x4, 0x2}), 150, 0},
        {onLineOne({0x1, 0x20, 0x20, B, B}), 5, 0},      {onLineOne({0x1, B, B, B, B}), 1, 0},
        {onLineOne({0x1, 0x1, 0x1, 0x1, 0x1}), 1000, 1}, {onLineOne({0x20, 0x1, 0x40, B, B}), 0, 0},
    };
    for (const auto& c : lines) {
        spin<mchPLORG>(3008, c.w, 3, 1, {0, 0});
        EXPECT_EQ(g_spin.nPay, c.pay * 3);
        EXPECT_EQ(g_spin.bHighestPay, c.top);
    }

    // Four bottles: the four-prize burger table, its first row 10 5 5 5.
    window bottles = onLineOne({0x10, 0x10, 0x10, 0x10, B});
    spin<mchPLORG>(3008, bottles, 2, 1, {0, 300});
    EXPECT_EQ(g_spin.firstScrCnt, 4);
    EXPECT_EQ(g_spin.nFeature2, 25 * 2);
    // The row's values are multiplied by the total bet of 2, one entry for each bottle; the fifth
    // entry stays 0 because reel 5 shows none.
    EXPECT_EQ(five(g_spin.bnsSpecial), (std::vector<int32_t>{20, 10, 10, 10, 0}));
    EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{0, 0, 0, 0, -1}));
    EXPECT_EQ(g_spin.nPay, 25 * 2);

    const videoTable& keys = videoTableOf(3008, "sheriffprobt");
    ASSERT_EQ(keys.rows, 127);
    // The second case takes its word from the first column of row 99, so it follows the table if
    // the keys change. Word 4003 pays like word 0, which shows that a large word wraps round
    // instead of stopping at the last row.
    struct {
        int32_t word;
        int n;
        int32_t multiple;
    } const stars[] = {{3999, 19, 200}, {keys.values[99 * 2], 3, 40}, {0, 3, 3}, {4003, 3, 3}};
    for (const auto& s : stars) {
        window w;
        w.above[0] = w.stop[2] = w.below[4] = 0x200;
        spin<mchPLORG>(3008, w, 1, 9, {s.word, 0});
        EXPECT_EQ(g_spin.onScrItem[0], s.n) << s.word;
        EXPECT_EQ(g_spin.nFeature1, s.multiple * 9) << s.word;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1) << s.word;
        // Entries 2 to n + 1 must be positive and the rest up to 24 not. As the case with 19 comes
        // first, the cases with 3 also prove that none of its values linger in g_spin.
        for (int i = 2; i < 25; ++i)
            EXPECT_EQ(g_spin.onScrItem[i] > 0, i < s.n + 2) << s.word << " entry " << i;
        EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{1, -1, 0, -1, 2}));
    }
}

} // namespace

} // namespace burglarMachines_test_unit
