// Machine 5001 on chosen windows: its rows, the ninth-line top paid as a
// top award (no jackpot), the run scatter, the pick with its extra pick and
// the three-symbol prize.
#include <gtest/gtest.h>

#include "video1Kit.h"
#include "video1Machines.h"

namespace morquil_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using morquil = spinTest;

TEST_F(morquil, RowsAndTheNinthLineTop)
{
    const lineTable& t = mchMORQUIL::lines();
    ASSERT_EQ(t.count, 58);
    EXPECT_EQ(t.rows[57].mask[2], 0x700u);
    EXPECT_EQ(t.rows[57].pay, 5);
    struct {
        uint32_t s[5];
        int32_t pay, top;
    } const lines[] = {
        {{0x1, 0x1, 0x1, 0x1, 0x1}, 10000, 1},   {{0x2, 0x2, 0x2, 0x2, 0x2}, 10000, 1},
        {{0x4, 0x2, 0x4, 0x4, B}, 100, 0},       {{0x4, 0x4, 0x4, 0x4, B}, 50, 0},
        {{0x100, 0x200, 0x400, B, B}, 5, 0},     {{0x4, 0x2, B, B, B}, 4, 0},
        {{0x80, 0x80, 0x80, 0x80, 0x2}, 100, 0},
    };
    for (const auto& c : lines) {
        window w;
        std::copy(c.s, c.s + 5, w.stop);
        spin<mchMORQUIL>(5001, w, 2, 1, {0, 0, 0, 0});
        EXPECT_EQ(g_spin.nPay, c.pay * 2) << c.s[0];
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.s[0];
    }
    // Five 0x1 on the ninth line: a top award paid in coins, marked for the
    // client, and no jackpot (no amount stands behind one).
    g_spin.nJackpot = qvMoney::Money::cents(777);
    spin<mchMORQUIL>(5001, onLineNine(0x1), 3, 9, {0, 0, 0, 0});
    EXPECT_EQ(g_spin.g_linewon[8], 10000 * 3);
    EXPECT_EQ(g_spin.linewithJP, 8);
    EXPECT_EQ(g_spin.bJackpotHit, 0);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    spin<mchMORQUIL>(5001, onLineNine(0x1), 3, 8, {0, 0, 0, 0});
    EXPECT_EQ(g_spin.linewithJP, -1) << "the ninth line unplayed";
}

TEST_F(morquil, ScattersPickAndPrize)
{
    struct {
        int reels;
        int32_t multiple;
    } const runs[] = {{0b11111, 100}, {0b11110, 20}, {0b01110, 10}, {0b01011, 2}, {0b10101, 0}, {0b00001, 0}};
    for (const auto& r : runs) {
        window w;
        for (int i = 0; i < 5; ++i)
            if (r.reels & (1 << i))
                w.above[i] = 0x800;
        spin<mchMORQUIL>(5001, w, 1, 9, {0, 0, 0, 0});
        EXPECT_EQ(g_spin.nPay, r.multiple * 9) << r.reels;
    }

    struct {
        int32_t count, extraWord;
        int picks, extra;
    } const picks[] = {{3, 18, 6, 1}, {3, 19, 5, 0}, {0, 7, 3, 1}, {0, 8, 2, 0},
                       {1, 4, 4, 1},  {2, 3, 5, 1},  {2, 4, 4, 0}};
    for (const auto& p : picks) {
        window w;
        w.stop[0] = w.stop[2] = w.stop[4] = 0x1000;
        spin<mchMORQUIL>(5001, w, 1, 9, {0, 0, p.extraWord, p.count, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(g_spin.onScrItem[0], p.picks) << p.count << "/" << p.extraWord;
        EXPECT_EQ(g_spin.randph2, p.extra);
        int32_t shown = 0;
        for (int i = 1; i <= p.picks; ++i)
            shown += g_spin.onScrItem[i];
        // Words of 0 take the first prizes left each time: 20, 10 and then
        // the last of the remaining prizes in turn.
        EXPECT_EQ(g_spin.nFeature1, shown);
        EXPECT_EQ(g_spin.onScrItem[1], 20 * 9);
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1);
    }

    struct {
        int32_t word, multiple, count;
    } const prizes[] = {{99, 25, 1}, {199, 25, 1}, {0, 2, 10}, {10, 2, 10}, {11, 3, 9}, {98, 10, 2}};
    for (const auto& p : prizes) {
        window w;
        w.stop[1] = w.below[2] = w.above[3] = 0x2000;
        spin<mchMORQUIL>(5001, w, 1, 9, {0, p.word, 0, 0});
        EXPECT_EQ(g_spin.nFeature2, p.multiple * 9) << p.word;
        EXPECT_EQ(g_spin.firstScrCnt, p.count) << p.word;
        EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{-1, 0, 2, 1, -1}));
    }
}

} // namespace

} // namespace morquil_test_unit
