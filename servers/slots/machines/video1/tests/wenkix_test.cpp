// Machine 2048 on chosen windows: runs anywhere on a line, the top symbol
// before the plain three, the freight cars by run and the car prize.
#include <gtest/gtest.h>

#include "video1Kit.h"
#include "video1Machines.h"

namespace wenkix_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using wenkix = spinTest;

TEST_F(wenkix, RowsByRuleAndRunsAnywhere)
{
    const lineTable& t = mchWENKIX::lines();
    ASSERT_EQ(t.count, 66);
    EXPECT_EQ(t.rows[0].pay, 5000);
    EXPECT_EQ(t.rows[1].mask[4], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[2].mask[0], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[2].pay, 500);
    EXPECT_EQ(t.rows[65].mask[2], 0x102u);
    EXPECT_EQ(t.rows[65].mask[1], 0xFFFFFFFFu);
    EXPECT_EQ(t.rows[65].pay, 5);
    struct {
        uint32_t s[5];
        int32_t pay, top;
    } const cases[] = {
        {{0x10, 0x10, 0x10, 0x20, 0x20}, 20, 0}, {{0x20, 0x10, 0x10, 0x10, 0x20}, 20, 0},
        {{0x2, 0x2, 0x2, 0x40, 0x40}, 200, 0},   {{0x2, 0x2, 0x2, 0x2, 0x2}, 5000, 1},
        {{0x20, 0x20, 0x10, 0x20, 0x20}, 0, 0},  {{0x1, 0x1, 0x1, 0x1, B}, 250, 0},
        {{B, 0x80, 0x2, 0x80, 0x80}, 15, 0},
    };
    for (const auto& c : cases) {
        window w;
        std::copy(c.s, c.s + 5, w.stop);
        spin<mchWENKIX>(2048, w, 2, 1, {0});
        // Pays are listed per coin and the bet is 2, so three 0x10 on the middle reels give 20 * 2
        // = 40.
        EXPECT_EQ(g_spin.nPay, c.pay * 2) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        EXPECT_EQ(g_spin.bHighestPay, c.top);
    }
}

TEST_F(wenkix, FreightCarsByRun)
{
    // Bit 0 of reels is reel 1, so 0b01110 is a run on reels 2 to 4. The word changes the prize
    // only with five cars; 0b11011 has four but no three side by side and pays nothing.
    struct {
        int reels;
        int32_t word, multiple, run;
    } const cases[] = {
        {0b11111, 198, 100, 0}, {0b11111, 197, 10, 0}, {0b11111, 2, 75, 0}, {0b01111, 0, 5, 1}, {0b11110, 0, 5, 2},
        {0b00111, 0, 2, 3},     {0b01110, 0, 2, 4},    {0b11100, 0, 2, 5},  {0b11011, 0, 0, 0}, {0b00011, 5, 0, 0},
    };
    static constexpr uint32_t kCar[5] = {0x800, 0x1000, 0x2000, 0x4000, 0x8000};
    for (const auto& c : cases) {
        window w;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1 << r))
                w.below[r] = kCar[r];
        spin<mchWENKIX>(2048, w, 1, 9, {c.word});
        // Multiples apply to the total bet, 1 coin on 9 lines.
        EXPECT_EQ(g_spin.nPay, c.multiple * 9) << c.reels << " word " << c.word;
        EXPECT_EQ(g_spin.nFeature2, c.run) << c.reels;
        EXPECT_EQ(g_spin.nFeature1, c.reels == 0b11111 ? c.multiple * 9 : 0) << c.reels;
        EXPECT_EQ(g_spin.posSpecial[4], (c.reels & 0x10) ? 2 : -1);
    }
}

} // namespace

} // namespace wenkix_test_unit
