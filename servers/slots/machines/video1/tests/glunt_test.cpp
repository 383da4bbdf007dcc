// Machine 2046 on chosen windows: four-reel line rules from either end,
// darts on a line with their shown values, falling bottles and mugs on
// neighbouring reels, and reel 5's window left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "video1Kit.h"
#include "video1Machines.h"

namespace glunt_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using glunt = spinTest;

// Takes its argument by value, so the caller's vector keeps its order while the sorted copy is
// returned. Two lists compared through it are equal when they hold the same numbers the same
// number of times, duplicates included.
std::vector<int32_t> sorted(std::vector<int32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(glunt, LineRules)
{
    // Here pay is what one coin on the line wins and top is the expected bHighestPay. The last two
    // rows pay 0: one holds two pairs that no rule names, the other four darts, which are paid as
    // a feature and not as a line.
    struct {
        uint32_t s[4];
        int32_t pay, top;
        const char* why;
    } const cases[] = {
        {{0x1, 0x1, 0x1, 0x1}, 2500, 1, "the top award"},
        {{0x1, 0x1, 0x1, 0x40}, 200, 0, "left three of 1"},
        {{0x40, 0x1, 0x1, 0x1}, 200, 0, "right three of 1"},
        {{0x100, 0x100, 0x1, 0x2}, 2, 0, "the low pair on reels 1-2"},
        {{0x1, 0x2, 0x100, 0x100}, 2, 0, "the low pair on reels 3-4"},
        {{0x100, 0x100, 0x100, 0x40}, 5, 0, "three of the low symbol before its pairs"},
        {{0x4, 0x4, 0x4, 0x4}, 500, 0, "four of 4"},
        {{0x2, 0x8, 0x8, 0x8}, 50, 0, "right three of 8"},
        {{0x40, 0x40, 0x80, 0x80}, 0, 0, "no rule"},
        {{0x20, 0x20, 0x20, 0x20}, 0, 0, "darts pay no line"},
    };
    for (const auto& c : cases) {
        window w;
        std::copy(c.s, c.s + 4, w.stop);
        spin<mchGLUNT>(2046, w, 3, 1, {0, 0, 0, 0, 0});
        EXPECT_EQ(g_spin.g_linewon[0], c.pay * 3) << c.why;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.why;
        // linePay is asked directly with 0 in the reel 5 place. It answers for one coin, so its
        // result is compared with pay itself and not with pay * 3.
        const uint32_t five[5] = {c.s[0], c.s[1], c.s[2], c.s[3], 0};
        EXPECT_EQ(mchGLUNT::linePay(g_spin, five), c.pay) << c.why << ": reel 5 is never looked at";
    }
}

// Words 5-13 are the lines' dart draws.
TEST_F(glunt, DartsShowTheirValues)
{
    // v is the draw reduced to its last two digits, so 127 becomes 27, and total is the sum of the
    // values, as in 10 + 10 + 10 + 15 = 45. The "two darts" row has a third dart on reel 4, but
    // the gap at reel 3 leaves a run of two, which wins nothing.
    struct {
        const char* why;
        uint32_t stop[4];
        int32_t draw;
        int32_t flag, v, total;
        std::vector<int32_t> pos, values; // the values as a multiset, entry 0 apart for three
    } const cases[] = {
        {"four darts, draw 127", {0x20, 0x20, 0x20, 0x20}, 127, 4, 27, 45, {0, 0, 0, 0}, {10, 10, 10, 15}},
        {"four darts, draw 99", {0x20, 0x20, 0x20, 0x20}, 99, 4, 99, 60, {0, 0, 0, 0}, {10, 10, 20, 20}},
        {"three from the left, draw 35 (odd)", {0x20, 0x20, 0x20, 0x1}, 35, 3, 35, 25, {0, 0, 0, -1}, {5, 10, 10}},
        {"three from the left, draw 36 (even)", {0x20, 0x20, 0x20, 0x1}, 36, 3, 36, 25, {0, 0, 0, -1}, {5, 5, 15}},
        {"three on reels 2-4", {0x1, 0x20, 0x20, 0x20}, 10, 3, 10, 20, {-1, 0, 0, 0}, {5, 5, 10}},
        {"two darts", {0x20, 0x20, 0x1, 0x20}, 50, 0, 50, 0, {-1, -1, -1, -1}, {}},
    };
    for (const auto& c : cases) {
        window w;
        std::copy(c.stop, c.stop + 4, w.stop);
        // An earlier spin's values must not show through.
        std::fill(g_spin.bnsSLine, g_spin.bnsSLine + 75, 77);
        spin<mchGLUNT>(2046, w, 2, 9, {0, 0, 0, 0, 0, c.draw, 1, 2, 3, 4, 5, 6, 7, 8});
        EXPECT_EQ(g_spin.lineflag[0], c.flag) << c.why;
        EXPECT_EQ(g_spin.randLine[0], c.v) << c.why;
        EXPECT_EQ(std::vector<int32_t>(g_spin.posSLine, g_spin.posSLine + 4), c.pos) << c.why;
        std::vector<int32_t> shown(g_spin.bnsSLine, g_spin.bnsSLine + 4);
        if (c.flag == 3) {
            // A right-hand three shows 0 first, a left-hand one 0 last.
            const size_t empty = c.pos[0] < 0 ? 0 : 3;
            EXPECT_EQ(shown[empty], 0) << c.why;
            // The empty place is checked above and then removed, which leaves three shown values
            // to set against the three in the table.
            shown.erase(shown.begin() + long(empty));
        }
        // The table holds values for one coin, and the spin bets two coins a line, so 10, 10, 10,
        // 15 must be shown as 20, 20, 20, 30.
        std::vector<int32_t> want;
        for (int32_t v : c.values)
            want.push_back(v * 2);
        // Without a win the value list is empty, but four entries are still read from the spin, so
        // four zeros are expected in their place.
        if (c.flag == 0)
            want.assign(4, 0);
        // Sorting both sides leaves open which dart carries which value and pins just the set of
        // them.
        EXPECT_EQ(sorted(shown), sorted(want)) << c.why;
        EXPECT_EQ(g_spin.nFeature3, c.total * 2) << c.why;
        // Lines 2-9 carry no darts here: they show nothing.
        for (int i = 5; i < 45; ++i)
            if (i % 5 < 4) {
                ASSERT_EQ(g_spin.bnsSLine[i], 0) << c.why << " entry " << i;
            }
        // Ties the whole pay to its parts: the nine line wins plus the three features. A dart win
        // that was also booked as a line win would not go unnoticed, since the line rules are
        // tested to pay darts 0.
        EXPECT_EQ(g_spin.nPay, std::accumulate(g_spin.g_linewon, g_spin.g_linewon + 9, 0) + g_spin.nFeature3 +
                                   g_spin.nFeature2 + g_spin.nFeature1);
    }
}

// Word 1 is nFeature2, word 3 randph1, word 4 randph2: 0 (10), 99 (1) and
// 50 (4) times the total bet.
TEST_F(glunt, BottlesOnNeighbouringReels)
{
    // The first three prizes belong to the reel pairs 1-2, 2-3 and 3-4, and the fourth stays 0.
    // Mask 0xB is binary 1011, so reels 1, 2 and 4 show a bottle and just the pair 1-2 is a
    // neighbouring one.
    struct {
        const char* why;
        int reels; // bit r: reel r + 1 shows a bottle
        std::vector<int32_t> prizes;
    } const cases[] = {
        {"all four: three prizes", 0xF, {1, 10, 4, 0}},
        {"reels 1-3", 0x7, {1, 10, 0, 0}},
        {"reels 2-4", 0xE, {0, 10, 4, 0}},
        {"reels 1, 2 and 4: the pair 1-2 from randph1", 0xB, {10, 0, 0, 0}},
        {"reels 2-3", 0x6, {0, 10, 0, 0}},
        {"reels 3-4", 0xC, {0, 0, 4, 0}},
        {"reels 1 and 3: no neighbours", 0x5, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        window w;
        // Bottles go above the stop row on reels 1 and 3 and below it on reels 2 and 4, so
        // neighbours must be found by reel, whatever row they stand in.
        for (int r = 0; r < 4; ++r)
            if (c.reels & (1 << r))
                (r % 2 ? w.below : w.above)[r] = 0x400;
        // Word 3 is 100, which counts as 0 and so gives 10 times the bet. With four bottles the
        // prizes are 1, 10 and 4 times the bet of 9, together 135.
        spin<mchGLUNT>(2046, w, 1, 9, {0, 99, 0, 100, 50});
        std::vector<int32_t> want;
        for (int32_t p : c.prizes)
            want.push_back(p * 9);
        EXPECT_EQ(std::vector<int32_t>(g_spin.bnsSpecial, g_spin.bnsSpecial + 4), want) << c.why;
        EXPECT_EQ(g_spin.nFeature2, std::accumulate(want.begin(), want.end(), 0)) << c.why;
        EXPECT_EQ(g_spin.firstScrCnt, 0);
    }
}

// Word 0 draws the total (nFeature1 mod 100), word 3 the count and set
// (randph1 mod 100).
TEST_F(glunt, MugsOnNeighbouringReels)
{
    // The mug has a different symbol on each reel, so a match has to be made against the reel's
    // own one.
    constexpr uint32_t kMug[4] = {0x200, 0x800, 0x1000, 0x2000};
    // The multiplier grows with the run: 1 for two neighbouring reels, 2 for three, 4 for four.
    // The total has its own column because the values need not add up to it: in the second row 3 +
    // 4 + 5 is 12, but 13 is paid.
    struct {
        const char* why;
        int reels;
        int32_t totalWord, countWord;
        int32_t multiplier, total;
        std::vector<int32_t> values, pos;
    } const cases[] = {
        {"all four, total 25, five mugs", 0xF, 99, 199, 4, 25, {5, 5, 5, 5, 5}, {0, 1, 2, 0, -1}},
        {"reels 1-3, total 13 of three shows 12", 0x7, 12, 16, 2, 13, {3, 4, 5, 0, 0}, {0, 1, 2, -1, -1}},
        {"reels 2-4, total 5, two mugs, second set", 0xE, 1, 1, 2, 5, {1, 4, 0, 0, 0}, {-1, 1, 2, 0, -1}},
        {"reels 1, 2 and 4: reel 4 left out", 0xB, 0, 0, 1, 5, {2, 3, 0, 0, 0}, {0, 1, -1, -1, -1}},
        {"reels 3-4", 0xC, 88, 42, 1, 24, {6, 6, 6, 6, 0}, {-1, -1, 2, 0, -1}},
        {"reels 1 and 3 only", 0x5, 99, 99, 0, 0, {0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        window w;
        // The order of the rows matches the position codes: 0 for the stop row, 1 for above, 2 for
        // below. Reel r + 1 uses row r % 3, so four mugs give the positions 0, 1, 2, 0.
        uint32_t* rows[3] = {w.stop, w.above, w.below};
        for (int r = 0; r < 4; ++r)
            if (c.reels & (1 << r))
                rows[r % 3][r] = kMug[r];
        spin<mchGLUNT>(2046, w, 2, 5, {c.totalWord, 0, 0, c.countWord, 0});
        // Two coins on five lines make a total bet of 10. With four mugs the scale is 40, so five
        // values of 5 are shown as 200 each and 25 * 40 = 1000 is paid.
        const int32_t scale = 10 * c.multiplier;
        std::vector<int32_t> want;
        for (int32_t v : c.values)
            want.push_back(v * scale);
        EXPECT_EQ(std::vector<int32_t>(g_spin.onScrItem, g_spin.onScrItem + 5), want) << c.why;
        EXPECT_EQ(g_spin.nFeature1, c.total * scale) << c.why;
        EXPECT_EQ(five(g_spin.posSpecial), c.pos) << c.why;
        // The reduced draw is compared just where mugs won, so 199 must be left as 99. For the
        // losing row nothing is said about randph1.
        if (c.multiplier) {
            EXPECT_EQ(g_spin.randph1, c.countWord % 100) << c.why;
        }
    }
}

TEST_F(glunt, ReelFiveIsNeverWritten)
{
    // RR holds the window row by row with five reels each, so reel 5 is at entries 4, 9 and 14. A
    // marker put there before the spin shows whether anything writes to them.
    for (int row = 0; row < 3; ++row)
        g_spin.RR[row * 5 + 4] = 0x7777;
    window w;
    std::fill(w.stop, w.stop + 4, 0x1);
    spin<mchGLUNT>(2046, w, 1, 9, {});
    // The top award proves that the spin was really played on the window, so the markers did not
    // survive merely because nothing happened.
    EXPECT_EQ(g_spin.bHighestPay, 1);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(g_spin.RR[row * 5 + 4], 0x7777);
}

} // namespace

} // namespace glunt_test_unit
