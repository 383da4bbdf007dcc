// The pick machines: 4004's tile deal and walk by scatter pattern, its
// three tables and marks; 4012's three prizes on reels 0, 2 and 4.
#include <gtest/gtest.h>

#include "pickMachines.h"
#include "v2Window.h"

namespace pickMachines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// The bet of the 2-coin spins on 9 lines; prizes here are multiples of it.
constexpr int32_t t = 18;

// The first two numbers expected are the limits the pattern allows, not what the walk opened:
// reels 1-4 report 6 and 2 although one value tile is won. A walk that finds only empty tiles
// reports a feature of 1, not multiplied by the bet, while 0 means that no pattern opened it.
TEST(Picks, GrimsoPatternsOpenTiles)
{
    mchGRIMSO m;
    shownMachine shown(m);
    struct Case {
        const char* what;
        uint32_t reels;
        std::initializer_list<int32_t> words;
        int32_t values, empties, feature;
        int32_t rows[5];
    } cases[] = {
        // Words 0, 0, 0: tiles 2, then the last tile (0) moved to slot 0, then 0 again.
        {"reels 0, 1, 2 and 4", 0x17, {0, 0, 0, 0}, 3, 1, 2 * t, {0, 0, 0, -1, -1}},
        // Words 1: tile 2, then three 0s moved into slot 1; the second 0 ends the walk.
        {"reels 0 and 2-4", 0x1D, {1, 1, 1, 1}, 3, 1, 2 * t, {-1, -1, 0, 0, 0}},
        {"reels 1-3", 0x0E, {16, 15, 14, 13}, 3, 1, (12 + 10 + 10) * t, {-1, 0, 0, 0, -1}},
        {"reels 1-3: two empty tiles, one allowed", 0x0E, {23, 22, 0, 0}, 3, 1, 1, {-1, 0, 0, 0, -1}},
        {"reels 1-4: two empty tiles allowed", 0x1E, {23, 22, 0, 0, 0, 0, 0, 0}, 6, 2, 2 * t, {-1, 0, 0, 0, 0}},
        {"reels 0-3", 0x0F, {17, 5, 4, 3, 2, 1, 0, 0}, 6, 2, (15 + 3 + 3 + 2 + 2 + 2) * t, {0, 0, 0, 0, -1}},
        {"reels 0, 1 and 3", 0x0B, {1}, 0, 0, 0, {0, 0, -1, 0, -1}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1u << r))
                w.stop[r] = mchGRIMSO::kScatter;
        shown.spin(w, 2, 9, c.words);
        EXPECT_EQ(g_spin.randph1, c.values) << c.what;
        EXPECT_EQ(g_spin.randph2, c.empties) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.feature) << c.what;
        // The prize is reported in nFeature1 alone and must not enter the pay.
        EXPECT_EQ(g_spin.nPay, 0) << c.what;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], c.rows[r]) << c.what << " reel " << r;
    }
}

// An opened tile is replaced by the last one left, so the deal never repeats a slot. Five scatters
// allow 12 values and 3 empty tiles, which is why fifteen entries are checked.
TEST(Picks, GrimsoDealsFromTheFixedSet)
{
    mchGRIMSO m;
    shownMachine shown(m);
    window all;
    for (uint32_t& s : all.below)
        s = mchGRIMSO::kScatter;
    clearSpin();
    shown.spin(all, 1, 9, {23});
    EXPECT_EQ(g_spin.randph1, 12);
    EXPECT_EQ(g_spin.randph2, 3);
    // Fifteen of the 24 tiles, none twice beyond the set's own repeats.
    int counts[16] = {};
    for (int k = 0; k < 15; ++k) {
        // The range checks must come before the count, since the value is used as an index into 16
        // entries.
        ASSERT_GE(g_spin.onScrItem[k], 0);
        ASSERT_LE(g_spin.onScrItem[k], 15);
        ++counts[g_spin.onScrItem[k]];
    }
    EXPECT_EQ(g_spin.onScrItem[0], 0); // word 23: the last tile
    // How often each value occurs in the set. The entries add up to 24, with six empty tiles, and
    // have to change together with the set.
    const int most[16] = {6, 0, 4, 3, 2, 2, 0, 0, 2, 0, 3, 0, 1, 0, 0, 1};
    for (int v = 0; v < 16; ++v)
        EXPECT_LE(counts[v], most[v]) << v;
}

// Symbols that share a bit can pay from different tables: 0x2 and 0x12 pay 2500 but 0x82 pays 250.
// The mark is separate from the pay, as 0x12 is marked and 0x2 is not.
TEST(Picks, GrimsoTablesAndMarks)
{
    mchGRIMSO m;
    shownMachine shown(m);
    struct Case {
        uint32_t symbol;
        int32_t pay, marked, top;
    } cases[] = {
        {0x82, 250, 1, 0},  {0x2, 2500, -1, 0},  {0x12, 2500, 1, 0},
        {0x410, 150, 1, 0}, {0x1, 10000, -1, 1}, {0x20, 200, -1, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLineSetA[0], {c.symbol, c.symbol, c.symbol, c.symbol, c.symbol});
        shown.spin(w, 1, 9);
        EXPECT_EQ(g_spin.g_linewon[0], c.pay) << c.symbol;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.symbol;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial2[r], c.marked) << c.symbol << " reel " << r;
    }
}

// Three prizes are drawn and shown, but only the first one is won: 5 * 18 = 90.
TEST(Picks, OxuThreePrizes)
{
    mchOXU m;
    shownMachine shown(m);
    clearSpin();
    window w;
    w.above[0] = w.stop[2] = w.below[4] = mchOXU::kScatter;
    shown.spin(w, 2, 9, {109, 10, 34});
    EXPECT_EQ(g_spin.onScrItem[0], 5);
    EXPECT_EQ(g_spin.onScrItem[1], 10);
    EXPECT_EQ(g_spin.onScrItem[2], 10);
    EXPECT_EQ(g_spin.nFeature1, 5 * t);
    EXPECT_EQ(g_spin.nPay, 0); // the pick is the driver's to credit
    const int32_t rows[5] = {1, -1, 0, -1, 2};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial[r], rows[r]) << r;

    // The search stops at the first of its reels without a scatter. Reel 0 keeps its row, reel 4
    // is not marked although it shows one, and onScrItem still holds the word 109 instead of a
    // prize.
    clearSpin();
    window gap;
    gap.above[0] = gap.below[4] = mchOXU::kScatter;
    shown.spin(gap, 2, 9, {109, 10, 34});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.posSpecial[0], 1);
    EXPECT_EQ(g_spin.posSpecial[4], -1);
    EXPECT_EQ(g_spin.onScrItem[0], 109);

    clearSpin();
    window top;
    top.onLine(kLineSetA[0], {0x1, 0x1, 0x1, 0x1, 0x1});
    shown.spin(top, 2, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 5000 * 2);
    EXPECT_EQ(g_spin.bHighestPay, 1);

    // The words sit on both sides of each step: 9 gives 5 and 10 gives 10, 34 gives 10 and 35
    // gives 20. Larger words wrap, as 109 above gives 5 like 9.
    struct Case {
        int32_t word, prize;
    } prizes[] = {{9, 5}, {10, 10}, {34, 10}, {35, 20}, {59, 20}, {60, 50}, {89, 50}, {90, 100}, {1299, 100}};
    for (const Case& c : prizes)
        EXPECT_EQ(featureNumber(c.word), c.prize) << c.word;
}

} // namespace

} // namespace pickMachines_test_unit
