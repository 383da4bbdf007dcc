// Machines 2049 and 2050 on chosen windows: their line rules, the ticker,
// the balloons, and the pick screen they share, with its table of totals
// and display entries (the multiplier times the values is the total).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "video1Kit.h"
#include "video1Machines.h"
#include "videoData.h"

namespace pickScreen_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using pickTableMachines = spinTest;

// Copies n numbers into a multiset, so that a comparison ignores their order but still counts
// equal values.
std::multiset<int32_t> values(const int32_t* a, int n)
{
    return {a, a + n};
}

TEST_F(pickTableMachines, SwobelLines)
{
    // The symbol 0x1 is wild beside another symbol. pay is for one coin, and a line may win in two
    // parts: 0x2 on reel 1 and four of 0x4 after it give 2 + 100 = 102.
    struct {
        std::initializer_list<uint32_t> s;
        int32_t pay, top;
    } const cases[] = {
        {{0x2, 0x1, 0x2, 0x1, 0x2}, 2500, 1},    // the top award
        {{0x2, 0x20, 0x20, 0x20, 0x40}, 2, 0},   // the lone 2; 0x20 on reels 2-4 is no rule
        {{0x4, 0x1, 0x4, 0x20, 0x20}, 25, 0},    // 4 on reels 1-3 with the wild
        {{B, 0x1, 0x2, 0x1, 0x2}, 300, 0},       // 2 on reels 2-5
        {{0x2, 0x2, B, 0x4, 0x2}, 5, 0},         // reels 1-2
        {{B, B, 0x200, 0x1, 0x200}, 4, 0},       // 0x200 on reels 3-5
        {{0x2, 0x4, 0x4, 0x4, 0x4}, 2 + 100, 0}, // both parts: reel 1's 2 and 4 on reels 2-5
        {{0x4, 0x4, 0x4, 0x4, 0x4}, 300, 0},     {{B, 0x1, B, 0x1, B}, 0, 0}, // wilds alone pay nothing
    };
    for (const auto& c : cases) {
        spin<mchSWOBEL>(2050, onLineOne(c.s), 3, 1, {0, 0});
        EXPECT_EQ(g_spin.nPay, c.pay * 3) << *c.s.begin() << " ... " << *(c.s.end() - 1);
        EXPECT_EQ(g_spin.bHighestPay, c.top);
        // linePay answers for one coin and reads the five symbols straight from the case, without
        // bet or window.
        EXPECT_EQ(mchSWOBEL::linePay(g_spin, c.s.begin()), c.pay);
    }
}

TEST_F(pickTableMachines, TrindlLines)
{
    // The last of the 29 rows is the lone 0x2 on reel 1: the masks after it are all ones and
    // accept any symbol.
    const lineTable& t = mchTRINDL::lines();
    ASSERT_EQ(t.count, 29);
    EXPECT_EQ(t.rows[28].mask[0], 0x2u);
    EXPECT_EQ(t.rows[28].mask[1], 0xFFFFFFFFu);
    // Mixed wins come from masks that join symbols: 0x22 takes 0x2 or 0x20, and 0x15 takes 0x1,
    // 0x4 or 0x10. So 0x1, 0x4, 0x10, 0x1, 0x4 counts as five of one kind.
    struct {
        std::initializer_list<uint32_t> s;
        int32_t pay, top;
    } const cases[] = {
        {{0x1, 0x1, 0x1, 0x1, 0x1}, 2500, 1},  // the top award
        {{0x2, 0x20, 0x40, 0x4, 0x4}, 2, 0},   // only the lone 2 on reel 1
        {{0x2, 0x20, 0x20, 0x20, 0x4}, 25, 0}, // 0x22 x4
        {{0x1, 0x4, 0x10, 0x1, 0x4}, 100, 0},  // 0x15 x5
        {{0x2, 0x2, B, B, B}, 5, 0},           {{0x2, 0x2, 0x2, 0x2, 0x2}, 1000, 0},
        {{0x20, 0x2, 0x2, B, B}, 10, 0}, // 2 stands in for 0x20 after reel 1: 0x22 x3
    };
    for (const auto& c : cases) {
        spin<mchTRINDL>(2049, onLineOne(c.s), 2, 1, {0, 0});
        EXPECT_EQ(g_spin.nPay, c.pay * 2) << *c.s.begin();
        EXPECT_EQ(g_spin.bHighestPay, c.top);
    }
}

TEST_F(pickTableMachines, Ticker)
{
    // The symbol stands on reels 2, 3 and 4 in three different rows, so the win cannot come from a
    // line, and the positions 0, 1, 2 tell the rows apart.
    window w;
    w.stop[1] = w.above[2] = w.below[3] = 0x10;
    // The draws sit on both sides of a boundary: 979 gives 3 and 980 gives 2, 329 gives 7 and 330
    // gives 6. The multiples are of the total bet, 2 * 9 = 18, so 2004 pays 75 * 18 = 1350.
    struct {
        int32_t word, multiple;
    } const cases[] = {{2004, 75}, {5, 60}, {999, 1}, {980, 2}, {979, 3}, {330, 6}, {329, 7}};
    for (const auto& c : cases) {
        spin<mchSWOBEL>(2050, w, 2, 9, {c.word, 0});
        EXPECT_EQ(g_spin.nFeature1, c.multiple * 18) << c.word;
        EXPECT_EQ(g_spin.nPay, c.multiple * 18);
        EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{-1, 0, 1, 2, -1}));
    }
    // Without the symbol on reel 4 the draw that gave 75 must pay nothing, and the positions must
    // go back to -1.
    w.below[3] = B;
    spin<mchSWOBEL>(2050, w, 2, 9, {2004, 0});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{-1, -1, -1, -1, -1}));
}

TEST_F(pickTableMachines, BalloonsOnTheFirstLineThatHoldsThem)
{
    // Line 1 holds three from reel 1, line 2 all five: only line 1 counts.
    window w = onLineOne({0x8, 0x8, 0x8, B, B});
    std::fill(w.above, w.above + 5, 0x8);
    spin<mchTRINDL>(2049, w, 2, 9, {0, 4});
    EXPECT_EQ(g_spin.firstScrCnt, 3);
    // Balloons pay by the coins on the line and not by the total bet: 20 + 10 + 20 = 50, times 2,
    // although nine lines are played.
    EXPECT_EQ(g_spin.nFeature2, 50 * 2);
    EXPECT_EQ(values(g_spin.bnsSpecial, 5), (std::multiset<int32_t>{20 * 2, 10 * 2, 20 * 2, 0, 0}));
    EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{0, 0, 0, -1, -1}));

    // The values shown add up to the total, as in 8 + 6 + 9 + 2 = 25, and places without a balloon
    // in the run hold 0. In the last case reel 5 has a balloon too, but the gap at reel 4 ends the
    // count at three.
    struct {
        std::initializer_list<uint32_t> line;
        int32_t word;
        int count;
        int32_t total;
        std::multiset<int32_t> shown;
    } const cases[] = {
        {{0x8, 0x8, 0x8, 0x8, 0x8}, 0, 5, 200, {25, 25, 100, 25, 25}},
        {{0x8, 0x8, 0x8, 0x8, 0x8}, 99, 5, 50, {10, 5, 20, 5, 10}},
        {{0x8, 0x8, 0x8, 0x8, B}, 31, 4, 50, {10, 10, 20, 10, 0}},
        {{0x8, 0x8, 0x8, 0x8, B}, 97, 4, 25, {8, 6, 9, 2, 0}},
        {{0x8, 0x8, 0x8, B, 0x8}, 107, 3, 45, {15, 10, 20, 0, 0}},
    };
    for (const auto& c : cases) {
        spin<mchTRINDL>(2049, onLineOne(c.line), 1, 9, {0, c.word});
        EXPECT_EQ(g_spin.firstScrCnt, c.count) << c.word;
        EXPECT_EQ(g_spin.nFeature2, c.total) << c.word;
        EXPECT_EQ(values(g_spin.bnsSpecial, 5), c.shown) << c.word;
        EXPECT_EQ(g_spin.nPay, c.total) << c.word;
    }
    // Four balloons with a gap at reel 3 leave a run of two from reel 1, which is too short to
    // win.
    spin<mchTRINDL>(2049, onLineOne({0x8, 0x8, B, 0x8, 0x8}), 1, 9, {0, 0});
    EXPECT_EQ(g_spin.firstScrCnt, 0);
    EXPECT_EQ(g_spin.nFeature2, 0);
}

TEST_F(pickTableMachines, PickTableTotals)
{
    // The pairs of draws stand on both sides of a step in the table, such as 99 and 100 for 3 and
    // 4, or 99974 and 99975 for 193 and 200. 0 and 99999 are the ends of the range.
    struct {
        int32_t v, total;
    } const cases[] = {{0, 3},      {99, 3},      {100, 4},     {499, 5},     {99299, 40}, {99300, 43}, {99349, 43},
                       {99350, 50}, {99974, 193}, {99975, 200}, {99999, 200}, {50499, 20}, {50500, 21}};
    for (const auto& c : cases)
        EXPECT_EQ(pickTableTotal(c.v), c.total) << c.v;
}

TEST_F(pickTableMachines, PickTableEntriesMakeTheirTotals)
{
    const videoTable& t = videoTableOf(2049, "picktable");
    // A row has 23 numbers: the count of values is at index 2, the multiplier at 3, and up to 19
    // values follow from 4 to 22.
    ASSERT_EQ(t.width, 23);
    // Every total the table of totals names, with its number of entries.
    std::set<int32_t> totals;
    // Goes through the whole range of 100000 draws, and the set keeps each total once, which makes
    // 63 of them.
    for (int32_t v = 0; v < 100000; ++v)
        totals.insert(pickTableTotal(v));
    int rows = 0;
    for (int32_t total : totals) {
        const int n = pickTableEntries(total);
        // Totals in the middle have the most entries: four for 16 to 23, three for 11 to 15 and 24
        // to 30, two for 5 to 10 and 31 to 42, and one for the rest.
        EXPECT_EQ(n, total <= 4 || total >= 43    ? 1
                     : total <= 10 || total >= 31 ? 2
                     : total <= 15 || total >= 24 ? 3
                                                  : 4);
        for (int e = 0; e < n; ++e) {
            const int16_t* row = pickTableEntry(total, e);
            ASSERT_NE(row, nullptr) << total << " entry " << e;
            const int count = row[2];
            ASSERT_GE(count, 2) << total;
            ASSERT_LE(count, 19) << total;
            // For example the entry with multiplier 10 and values 1, 2, 1, 1 makes 10 * 5 = 50,
            // the total of draw 99399.
            EXPECT_EQ(row[3] * std::accumulate(row + 4, row + 4 + count, 0), total) << total << " entry " << e;
            // The values fill the row without a gap, and the places after the last one hold
            // nothing above 0.
            for (int i = 4; i < 23; ++i)
                EXPECT_EQ(row[i] > 0, i < count + 4) << total << " entry " << e;
            ++rows;
        }
    }
    // Each entry reached through a total was counted once, so an equal number of rows means the
    // table has none that no total leads to.
    EXPECT_EQ(rows, t.rows) << "no entry past the totals";
    EXPECT_EQ(totals.size(), 63u);
    // The quoted entries, by the value that shows each.
    struct {
        int32_t v;
        std::vector<int16_t> entry;
    } const quoted[] = {
        {42, {3, 1, 1, 1, 1}},
        {999, {2, 2, 1, 2}},
        {77502, {3, 3, 3, 3, 3}},
        {99399, {4, 10, 1, 2, 1, 1}},
        {99974, {16, 1, 20, 4, 10, 20, 7, 16, 4, 20, 8, 20, 7, 16, 5, 17, 5, 14}},
        {99975, {19, 1, 13, 12, 6, 10, 6, 10, 5, 9, 20, 6, 20, 8, 18, 8, 7, 14, 7, 14, 7}},
    };
    for (const auto& q : quoted) {
        // The draw itself is passed as the entry, where the loop above passed 0 to n - 1, so one
        // number must settle both the total and the entry shown for it.
        const int16_t* row = pickTableEntry(pickTableTotal(q.v), q.v);
        ASSERT_NE(row, nullptr) << q.v;
        EXPECT_EQ(std::vector<int16_t>(row + 2, row + 2 + q.entry.size()), q.entry) << q.v;
    }
}

TEST_F(pickTableMachines, PickScreenOnBothMachines)
{
    // The three symbols stand on reels 1, 3 and 5, each in another row, which gives the positions
    // 0, 1 and 2 checked below.
    window stocks;
    stocks.stop[0] = stocks.above[2] = stocks.below[4] = 0x8;
    spin<mchSWOBEL>(2050, stocks, 2, 9, {0, 99974});
    const int32_t bet = 18;
    EXPECT_EQ(g_spin.nFeature2, 193 * bet);
    EXPECT_EQ(g_spin.nPay, 193 * bet);
    // The screen starts with the count and the multiplier, and the values times the total bet
    // follow from entry 2. With 16 values, entry 18 is the first that must be 0.
    EXPECT_EQ(g_spin.onScrItem[0], 16);
    EXPECT_EQ(g_spin.onScrItem[1], 1);
    std::multiset<int32_t> want;
    for (int v : {20, 4, 10, 20, 7, 16, 4, 20, 8, 20, 7, 16, 5, 17, 5, 14})
        want.insert(v * bet);
    EXPECT_EQ(values(g_spin.onScrItem + 2, 16), want);
    EXPECT_EQ(g_spin.onScrItem[18], 0);
    EXPECT_EQ(g_spin.posSpecial[0], 0);
    EXPECT_EQ(g_spin.posSpecial[2], 1);
    EXPECT_EQ(g_spin.posSpecial[4], 2);

    window bottles;
    bottles.stop[0] = bottles.stop[2] = bottles.stop[4] = 0x200;
    // On this machine the pick takes word 0, on the other one word 1. 100000 + 99 counts as 99 and
    // gives a total of 3, shown as three values of 1 times the bet of 5.
    spin<mchTRINDL>(2049, bottles, 1, 5, {100000 + 99, 0});
    EXPECT_EQ(g_spin.nFeature1, 3 * 5);
    EXPECT_EQ(std::vector<int32_t>(g_spin.onScrItem, g_spin.onScrItem + 6), (std::vector<int32_t>{3, 1, 5, 5, 5, 0}));
    EXPECT_EQ(g_spin.nPay, 3 * 5);

    // Not on all of reels 1, 3 and 5: nothing, and the screen cleared.
    std::fill(std::begin(g_spin.onScrItem), std::end(g_spin.onScrItem), 7);
    // The screen was just filled with 7s, so the 25 zeros counted after the spin must have been
    // written by it, although there is no win.
    bottles.stop[4] = B;
    spin<mchTRINDL>(2049, bottles, 1, 5, {99, 0});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(std::count(std::begin(g_spin.onScrItem), std::end(g_spin.onScrItem), 0), 25);
    std::fill(std::begin(g_spin.onScrItem), std::end(g_spin.onScrItem), 7);
    // The same check on the other machine, this time with reel 1 missing.
    stocks.stop[0] = B;
    spin<mchSWOBEL>(2050, stocks, 1, 5, {0, 99});
    EXPECT_EQ(g_spin.nFeature2, 0);
    EXPECT_EQ(std::count(std::begin(g_spin.onScrItem), std::end(g_spin.onScrItem), 0), 25);
}

} // namespace

} // namespace pickScreen_test_unit
