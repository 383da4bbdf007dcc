// The cannon, count-scatter and picked-bonus machine on chosen windows.
#include <gtest/gtest.h>

#include "video1Kit.h"
#include "video1Machines.h"

namespace zkflant_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

// The bonus tests place TRIG and the line test places WILD; B, the filler for the other cells, is
// not defined here.
constexpr uint32_t WILD = 0x1, TRIG = 0x400;

using zkflant = jackpotTest<mchZKFLANT, 3004>;

TEST_F(zkflant, fiveWildsOnLineNineWinTheJackpotElsewhereTheTop)
{
    // The helper covers line nine. The window below has wilds on the stop row only, so the same
    // five wilds must leave bJackpotHit at 0 and pay 15000, which is 5000 for each of the 3 coins.
    expectJackpotOnLineNine(WILD, 3);

    window w;
    std::fill(w.stop, w.stop + 5, WILD);
    run(w, 3, 9);
    EXPECT_EQ(g_spin.bJackpotHit, 0);
    EXPECT_EQ(g_spin.g_linewon[0], 15000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
}

// Triggers stand above the stop on reels 1 to 3, which is enough to open the bonus; s4 and s5 fill
// the same row on reels 4 and 5, where a further trigger can raise the prize.
window trigger(uint32_t s4, uint32_t s5)
{
    window w;
    w.above[0] = w.above[1] = w.above[2] = TRIG;
    w.above[3] = s4;
    w.above[4] = s5;
    return w;
}

struct bonusCase {
    int32_t choice;
    uint32_t s4, s5;
    int32_t word;
    int32_t bet;
    int32_t prize;
    const char* why;
};

TEST_F(zkflant, bonusGameChosenBeforeTheSpin)
{
    // Word 199 acts as 99, so the wheel takes it modulo 100. Word 15 pays 75 with reel 5 alone but
    // 300 with reels 4 and 5, four times as much.
    const bonusCase cases[] = {
        {0, B, B, 99, 1, 0, "no game chosen"},
        {1, B, B, 4, 1, 25, "wheel low end"},
        {1, B, B, 95, 2, 900, "wheel 95"},
        {1, TRIG, B, 199, 1, 2000, "wheel 99, reel 4 doubles"},
        {1, TRIG, TRIG, 15, 1, 300, "reels 4 and 5 give four times"},
        {1, B, TRIG, 15, 1, 75, "reel 5 alone adds nothing"},
        {2, B, B, 5, 1, 399, "pick index 0"},
        {2, B, B, 9, 3, 90, "pick index 4"},
        {4, B, B, 1, 1, 0, "not a game"},
        {-1, B, B, 1, 1, 0, "negative choice"},
    };
    for (const bonusCase& c : cases) {
        clearSpin();
        g_spin.selectedP = c.choice;
        run(trigger(c.s4, c.s5), c.bet, 9, {1, c.word});
        EXPECT_EQ(g_spin.nFeature2, c.prize) << c.why;
        EXPECT_EQ(g_spin.randph2, 1) << c.why;
        EXPECT_EQ(g_spin.specialLine2, 1) << c.why;
        EXPECT_EQ(g_spin.posSpecial2[0], 1) << c.why;
        EXPECT_EQ(g_spin.posSpecial2[2], 1) << c.why;
        EXPECT_EQ(g_spin.posSpecial2[3], (c.s4 & TRIG) ? 1 : -1) << c.why;
    }
}

TEST_F(zkflant, climbEndsWhereAStagePaysNothing)
{
    struct {
        int32_t words[4];
        int32_t stages[4];
        int32_t prize;
    } cases[] = {
        {{4, 5, 9, 9}, {25, 0, 0, 0}, 25},      // stage 2 draws index 0: over, no doubling
        {{0, 1, 2, 7}, {5, 20, 40, 0}, 65},     // stage 4 draws 0
        {{4, 4, 4, 4}, {25, 50, 90, 210}, 750}, // every stage pays: doubled
        {{1, 3, 1, 4}, {10, 40, 0, 0}, 50},     // stage 3 pays 0: stage 4 not played
    };
    for (auto& c : cases) {
        clearSpin();
        g_spin.selectedP = 3;
        // The stale 77s prove that stages which are not played get written as 0 and do not keep
        // old values.
        g_spin.onScrItem[2] = g_spin.onScrItem[3] = 77;
        // The stage words start at the third word. In the last case the fourth word is 4, which
        // pays 210 in the case before it, yet stage 4 must show 0 because stage 3 paid nothing.
        run(trigger(B, B), 1, 9, {1, 1, c.words[0], c.words[1], c.words[2], c.words[3]});
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(g_spin.onScrItem[n], c.stages[n]) << c.prize << " stage " << n;
        EXPECT_EQ(g_spin.nFeature2, c.prize);
    }
}

TEST_F(zkflant, cannonAndScatter)
{
    window w;
    w.below[0] = 0x200;
    w.stop[4] = 0x100;
    run(w, 1, 9, {97});
    EXPECT_EQ(g_spin.nFeature1, 45 * 9);
    EXPECT_EQ(g_spin.posSpecial[0], 2);
    EXPECT_EQ(g_spin.posSpecial[4], 0);
    // 198 reduces to 98, one past the 97 that paid 45, and lands on the 75 row. The next run
    // repeats 98 without the symbol on reel 5 and must pay 0.
    run(w, 1, 9, {198});
    EXPECT_EQ(g_spin.nFeature1, 75 * 9) << "equal key takes the next row";
    w.stop[4] = B;
    run(w, 1, 9, {98});
    EXPECT_EQ(g_spin.nFeature1, 0);

    // Bit r of the mask stands for reel r + 1. Reels need not be adjacent: 0b11011 pays the same
    // 20 as 0b01111. The total bet is 2 x 5 = 10.
    struct {
        int reels;
        int32_t multiple;
    } counts[] = {{0b00001, 0}, {0b00011, 2}, {0b10101, 5}, {0b01111, 20}, {0b11111, 100}, {0b11011, 20}};
    for (auto c : counts) {
        window s;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1 << r))
                s.below[r] = 0x40;
        run(s, 2, 5);
        EXPECT_EQ(g_spin.nFeature3, c.multiple * 10) << c.reels;
        EXPECT_EQ(g_spin.nPay, c.multiple * 10) << c.reels;
        EXPECT_EQ(g_spin.bnsSpecial[0], (c.reels & 1) ? 2 : -1);
    }
}

} // namespace

} // namespace zkflant_test_unit
