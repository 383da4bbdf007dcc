// The scatter-feature machines 3003, 3018 and 3021 on chosen windows.
#include <gtest/gtest.h>

#include "video1Kit.h"
#include "video1Machines.h"

namespace scatterMachines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using scatterMachines = spinTest;

// The multiple is written as base pay times row multiplier where the feature applies, and flag is
// the nFeature1 value expected with it.
struct cowCase {
    window w;
    int32_t multiple; // of the total bet
    int32_t flag;
    const char* why;
};

// Each entry is a zero-based reel, a row and a symbol. Row 0 is the stop, 1 is above and any other
// value is below. Places not named keep the window's default.
window cows(std::initializer_list<std::tuple<int, int, uint32_t>> at)
{
    window w;
    for (auto [reel, row, sym] : at)
        (row == 0 ? w.stop : row == 1 ? w.above : w.below)[reel] = sym;
    return w;
}

// The base pay goes by the number of reels with a cow, and a 0x400 on reel 3 multiplies it. No
// other cow in the chosen row gives 2, one gives 3, two give 4 and four give 10. In the last case
// four reels pay 10, two others share the row, and 10 x 4 x 9 is 360.
TEST_F(scatterMachines, kveCowsInTheMiddleReelsRowMultiply)
{
    const cowCase cases[] = {
        {cows({{0, 1, 0x200}, {2, 0, 0x400}, {4, 2, 0x200}}), 5 * 2, 1, "three, none in reel 3's row"},
        {cows({{0, 0, 0x200}, {1, 0, 0x200}, {2, 0, 0x400}, {3, 0, 0x200}, {4, 0, 0x200}}), 100 * 10, 1,
         "five in one row"},
        {cows({{0, 0, 0x200}, {2, 0, 0x200}, {4, 1, 0x200}}), 5, 0, "no 0x400 on reel 3"},
        {cows({{2, 0, 0x400}}), 0, 0, "one alone"},
        {cows({{0, 0, 0x200}, {2, 0, 0x200}, {2, 2, 0x400}}), 2 * 3, 1, "reel 3's 0x400 below, its row the stop"},
        {cows({{0, 2, 0x200}, {1, 2, 0x400}, {2, 2, 0x400}, {3, 0, 0x200}}), 10 * 4, 1, "two others in the row"},
    };
    for (const cowCase& c : cases) {
        spin<mchKVE>(3003, c.w, 1, 9);
        EXPECT_EQ(g_spin.nPay, c.multiple * 9) << c.why;
        EXPECT_EQ(g_spin.nFeature1, c.flag) << c.why;
    }
}

// The 66 rows serve 11 masks: 11 fives in rows 0 to 10, 22 fours in rows 11 to 32 and 33 threes
// from row 33. Within a mask the rows shift from left to right, so row 33 starts on reel 1 and row
// 34 on reel 2.
TEST_F(scatterMachines, tolvukRowsByRule)
{
    const lineTable& t = mchTOLVUK::lines();
    ASSERT_EQ(t.count, 66);
    EXPECT_EQ(t.rows[0].pay, 2000);
    EXPECT_EQ(t.rows[10].mask[4], 0x802u);
    EXPECT_EQ(t.rows[11].mask[3], 0x2u);
    EXPECT_EQ(t.rows[11].mask[4], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[12].mask[0], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[12].pay, 500);
    EXPECT_EQ(t.rows[33].pay, 50);
    EXPECT_EQ(t.rows[34].mask[0], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[34].mask[3], 0x2u);
    EXPECT_EQ(t.rows[34].mask[4], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[65].mask[1], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[65].mask[2], 0x802u);
    EXPECT_EQ(t.rows[65].pay, 5);

    // A win needs adjacent reels but may start on any of the first three. In the last case the
    // blank on reel 3 splits four symbols into two pairs.
    struct {
        uint32_t s[5];
        int32_t pay;
    } lineCases[] = {
        {{0x80, 0x2, 0x80, 0x80, 0x80}, 200}, // the wild stands in
        {{B, 0x4, 0x4, 0x4, 0x4}, 200},       // four from the right
        {{B, 0x10, 0x10, 0x10, B}, 15},       // three in the middle
        {{B, B, 0x800, 0x2, 0x800}, 5},       // three from the right
        {{0x20, 0x20, B, 0x20, 0x20}, 0},
    };
    for (auto& c : lineCases) {
        window w;
        std::copy(c.s, c.s + 5, w.stop);
        spin<mchTOLVUK>(3018, w, 1, 1);
        EXPECT_EQ(g_spin.nPay, c.pay);
    }
}

// The symbol must equal 0x1: 0x3 contains that bit and still wins nothing, even with word 193,
// which otherwise gives 100. The rows do not matter, and the prize multiplies the total bet, so 11
// becomes 99.
TEST_F(scatterMachines, tolvukLanternNeedsTheBareSymbolOnReelsTwoToFour)
{
    struct {
        uint32_t sym;
        int32_t word;
        int32_t prize;
    } cases[] = {
        {0x1, 0, 10}, {0x1, 14, 10}, {0x1, 15, 11}, {0x1, 185, 20}, {0x1, 193, 100}, {0x1, 194, 10}, {0x3, 193, 0},
    };
    for (auto c : cases) {
        window w;
        w.above[1] = c.sym;
        w.below[2] = c.sym;
        w.stop[3] = B;
        w.above[3] = c.sym;
        spin<mchTOLVUK>(3018, w, 1, 9, {c.word});
        EXPECT_EQ(g_spin.nFeature1, c.prize * 9) << c.word;
        EXPECT_EQ(g_spin.nPay, c.prize * 9) << c.word;
    }
    // The lowest bit is reel 1. The scatters must be adjacent but may end at reel 5: reels 4 and 5
    // pay 2, while reels 1 and 5 pay nothing.
    struct {
        int reels;
        int32_t multiple;
    } runs[] = {{0b11111, 200}, {0b01111, 20}, {0b11100, 5}, {0b11000, 2}, {0b10001, 0}};
    for (auto r : runs) {
        window w;
        for (int i = 0; i < 5; ++i)
            if (r.reels & (1 << i))
                w.below[i] = 0x1000;
        spin<mchTOLVUK>(3018, w, 1, 9, {0});
        EXPECT_EQ(g_spin.nPay, r.multiple * 9) << r.reels;
        EXPECT_EQ(g_spin.posSpecial[0], (r.reels & 1) ? 2 : -1);
    }
}

// Five wilds pay 2500 a coin, 5000 at the bet of 2, and mark the highest pay.
TEST_F(scatterMachines, drilkFeatureLineAndZodiac)
{
    window wilds;
    std::fill(wilds.stop, wilds.stop + 5, 0x1u);
    spin<mchDRILK>(3021, wilds, 2, 1, {0});
    EXPECT_EQ(g_spin.g_linewon[0], 5000);
    EXPECT_EQ(g_spin.bHighestPay, 1);

    // Words 0 to 3 give 100, 4 starts the 120 row, 35 and 36 give 1000, and 37 is back at 100. The
    // prize multiplies the line bet, not the total of 18, so 120 pays 240.
    struct {
        int32_t word;
        int32_t prize;
    } cases[] = {{0, 100}, {3, 100}, {4, 120}, {34, 500}, {35, 1000}, {36, 1000}, {37, 100}};
    for (auto c : cases) {
        window w;
        // The 0x1 symbols stand in for 0x1000, so this mixed line still starts the feature.
        uint32_t mix[5] = {0x1000, 0x1, 0x1000, 0x1000, 0x1};
        std::copy(mix, mix + 5, w.stop);
        spin<mchDRILK>(3021, w, 2, 9, {c.word});
        EXPECT_EQ(g_spin.g_linewon[0], 0) << "the row of five pays nothing";
        EXPECT_EQ(g_spin.nFeature1, c.prize * 2) << c.word;
        EXPECT_EQ(g_spin.nPay, c.prize * 2) << c.word;
    }

    // These scatters are counted wherever they stand, so gaps do not matter: reels 1, 3 and 5 pay
    // 2 and four reels pay 15. Two pay nothing.
    struct {
        int reels;
        int32_t multiple;
    } counts[] = {{0b11111, 200}, {0b11011, 15}, {0b10101, 2}, {0b00011, 0}};
    for (auto c : counts) {
        window w;
        for (int i = 0; i < 5; ++i)
            if (c.reels & (1 << i))
                w.above[i] = 0x800;
        // A feature word is supplied although no feature line is on the window, so a prize drawn
        // without one would show in nFeature1.
        spin<mchDRILK>(3021, w, 1, 9, {5});
        EXPECT_EQ(g_spin.nPay, c.multiple * 9) << c.reels;
        EXPECT_EQ(g_spin.nFeature1, 0) << "no feature line";
    }
}

} // namespace

} // namespace scatterMachines_test_unit
