// The burger, boat-battle and exact-scatter machine on chosen windows.
#include <gtest/gtest.h>

#include "video1Kit.h"
#include "video1Machines.h"

namespace grumdo_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

// Each symbol is a single bit, which lets the tests ask with & whether a stop shows one.
constexpr uint32_t WILD = 0x1, BURGER = 0x200, BOAT = 0x400;

using grumdo = jackpotTest<mchGRUMDO, 3006>;

TEST_F(grumdo, fiveWildsOnLineNineWinTheJackpotElsewhereTheTop)
{
    expectJackpotOnLineNine(WILD, 1);

    // Two coins a line, so the 20000 expected below is 10000 for each coin.
    run(onLineOne({WILD, WILD, WILD, WILD, WILD}), 2, 9);
    EXPECT_EQ(g_spin.bJackpotHit, 0) << "only the ninth line holds the jackpot";
    EXPECT_EQ(g_spin.linewithJP, -1);
    EXPECT_EQ(g_spin.g_linewon[0], 20000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
}

TEST_F(grumdo, burgerPrizesFollowReelsFourAndFive)
{
    // The number of prizes follows the reels: three when reel 4 has no burger, even if reel 5 has
    // one, four with reel 4, and five with both. The amounts are those shown at two coins a line,
    // so the loop does not scale them.
    struct {
        uint32_t s4, s5;
        int32_t word;
        std::vector<int32_t> prizes;
    } cases[] = {
        {B, B, 0, {12, 4, 4, 0, 0}},
        {B, B, 299, {40, 30, 30, 0, 0}},
        {B, BURGER, 330, {8, 6, 6, 0, 0}},   // reel 5 alone: three prizes; key 30 takes the next row
        {BURGER, B, 20, {16, 16, 10, 8, 0}}, // key 20 takes the next row
        {BURGER, BURGER, 300, {40, 20, 20, 10, 10}},
    };
    for (const auto& c : cases) {
        window w;
        // Reels 1-3 hold a burger in each case, so the cases differ just in reels 4 and 5 and in
        // the draw.
        w.stop[0] = w.stop[1] = w.stop[2] = BURGER;
        w.stop[3] = c.s4;
        w.stop[4] = c.s5;
        run(w, 2, 9, {c.word});
        EXPECT_EQ(five(g_spin.bnsSpecial), c.prizes) << c.word;
        int32_t sum = 0;
        for (int32_t p : c.prizes)
            sum += p;
        EXPECT_EQ(g_spin.nFeature1, sum);
        EXPECT_EQ(g_spin.nPay, sum);
        // The five positions are 0 in each case, also for a reel that shows no burger.
        EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    }
}

TEST_F(grumdo, battleGoesOnOnlyAfterAFightOfOneOrTwo)
{
    // The words come in pairs, a base draw and a fight draw for each level, and compete holds the
    // resulting base and k. A level adds base * (1 + k), so the last case makes 20 * 3 + 80 * 3 +
    // 100 * 5 = 800. Levels that are not reached keep their words as drawn, like the two 7s of the
    // first case.
    struct {
        uint32_t s4, s5;
        int32_t words[6];
        int32_t prize;
        int32_t compete[6];
    } cases[] = {
        // fight 2 (k 1) goes on; level 2 fight 5 (k 4) ends
        {B, B, {0, 0, 0, 50, 7, 7}, 2 + 2 + 5 + 20, {2, 1, 5, 4, 7, 7}},
        // fight 5 at once: base x 4 and done
        {B, B, {10, 90, 0, 0, 0, 0}, 2 + 8, {2, 4, 0, 0, 0, 0}},
        // three levels, all fights 3 (k 2); reel 4 doubles the bases
        {BOAT, B, {99, 45, 99, 25, 99, 25}, 20 * 3 + 80 * 3 + 100 * 5, {20, 2, 80, 2, 100, 4}},
    };
    for (const auto& c : cases) {
        window w;
        w.below[0] = w.below[1] = w.below[2] = BOAT;
        w.below[3] = c.s4;
        w.below[4] = c.s5;
        // The leading 1 fills word 0, so the six battle words start at word 1.
        run(w, 1, 9, {1, c.words[0], c.words[1], c.words[2], c.words[3], c.words[4], c.words[5]});
        EXPECT_EQ(g_spin.nFeature2, c.prize) << c.prize;
        EXPECT_EQ(std::vector<int32_t>(g_spin.compete, g_spin.compete + 6),
                  std::vector<int32_t>(c.compete, c.compete + 6));
        EXPECT_EQ(g_spin.specialLine2, 2);
        // Position 2 is the row below the stop row. Reel 4 is marked when it shows a boat, while
        // reel 5 stays -1 in each case.
        EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{2, 2, 2, (c.s4 & BOAT) ? 2 : -1, -1}));
    }
}

TEST_F(grumdo, scatterCountsOnlyTheBareSymbol)
{
    // The lowest bit of reels is reel 1. 0x20040 contains the bit 0x40 and still pays nothing, so
    // the symbol must be equal and not merely overlap. 0b11011 has four scatters, but the gap at
    // reel 3 leaves no run of three.
    struct {
        uint32_t sym;
        int reels;
        int32_t multiple;
    } cases[] = {
        {0x40, 0b11111, 100}, {0x40, 0b01111, 25},   {0x40, 0b01110, 2},
        {0x40, 0b00011, 0},   {0x20040, 0b11111, 0}, {0x40, 0b11011, 0},
    };
    for (auto c : cases) {
        window w;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1 << r))
                w.above[r] = c.sym;
        run(w, 1, 9);
        EXPECT_EQ(g_spin.nPay, c.multiple * 9) << c.sym << " " << c.reels;
    }
}

} // namespace

} // namespace grumdo_test_unit
