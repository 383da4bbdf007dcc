// Machine 8014: its two-way walk with the top bonus at ten coins a line,
// the angler-fish and circuit bonuses worked from the words, the chests.
#include <gtest/gtest.h>

#include "linePayMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace spaveln_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Both helpers draw on the twenty-five-line table. SetUp clears the globals only once per test, so
// a test that spins again has to clear them itself.
class Spaveln : public shownFixture<mchSPAVELN> {
protected:
    // Unlike spinLine of the fixture, this does not call clearSpin(), so a loop over cases must do
    // so before each call or read values left by the previous spin.
    void line1(std::initializer_list<uint32_t> s, int32_t bet, int32_t lineCount = 25,
               std::initializer_list<int32_t> words = {})
    {
        window w;
        w.onLine(kLinesTwentyFive[0], s);
        shown.spin(w, bet, lineCount, words);
    }
};

// Three 7-bit fields with all bits set. A field of 127 reads as 99 and a field of 0 as 1, which is
// how the tests below reach 3 * 99 + 1 = 298.
constexpr int32_t k99x3 = 127 | (127 << 7) | (127 << 14); // three bulbs or fish of 99

TEST_F(Spaveln, LinePaysWithTheTopBonusAtExactlyTenCoins)
{
    // Here pay is the whole win with the bet already multiplied in, unlike lineCase. Five 0x1 give
    // 90000 / 9 = 10000 a coin at nine coins and 110000 / 10 = 11000 at ten.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t bet, pay, code, firstReel;
    } cases[] = {
        {"five 0x1 at ten coins", {1, 1, 1, 1, 1}, 10, 110000, 5, 0},
        {"five 0x1 at nine coins", {1, 1, 1, 1, 1}, 9, 90000, 5, 0},
        {"four 0x1 from the right", {0x200, 1, 1, 1, 1}, 10, 25000, 9, 1},
        {"three 0x200 from the right", {2, 4, 0x200, 0x200, 0x200}, 2, 4, 8, 2},
        {"0x2 five beats the later 0x4 row", {2, 2, 2, 2, 2}, 1, 3000, 5, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        line1(c.line, c.bet, 1);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.onScrItem[0], c.pay) << c.what;
        // Wins read from the right carry the symbol count plus 5: four give 9 and three give 8.
        // Entry 25 + line then holds the zero-based reel where the win starts, 1 and 2 in those
        // cases.
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[25], c.firstReel) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[50], 0) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, 0) << c.what;
    }
}

TEST_F(Spaveln, ALosingLineReadsZeroAndMinusOne)
{
    // No symbol stands on three neighbouring reels from either end, so neither direction of the
    // walk can pay.
    line1({1, 2, 1, 2, 1}, 1, 1);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.bnsSLine[0], 0);
    EXPECT_EQ(g_spin.bnsSLine[25], -1);
    EXPECT_EQ(g_spin.bnsSLine[50], -1);
    // Code 0 marks a line that was played and lost, -1 one that was not played.
    EXPECT_EQ(g_spin.bnsSLine[1], -1); // an unplayed line
}

TEST_F(Spaveln, AnglerFishPaysItsFishOnEveryTriggeringLine)
{
    // w0 = 0: four fish, three of 99 from word 1 and one of 1 from word 2.
    window w;
    w.onLine(kLinesTwentyFive[0], {0x40, 0x40, 0x40, 0x40, 0x40});
    // The second line has 0x40 on reels 1, 3 and 5 only, so the trigger does not need neighbouring
    // reels. Both lines are worked from the same words and each pays 298 * 3 = 894.
    w.onLine(kLinesTwentyFive[1], {0x40, 2, 0x40, 4, 0x40});
    shown.spin(w, 3, 2, {0, k99x3, 0}); // lines 1 and 2 only
    EXPECT_EQ(g_spin.onScrItem[0], 298 * 3);
    EXPECT_EQ(g_spin.onScrItem[1], 298 * 3);
    EXPECT_EQ(g_spin.nFeature3, 2);
    EXPECT_EQ(g_spin.bnsSLine[0], 13);
    EXPECT_EQ(g_spin.bnsSLine[25], 0);
    // Entry 50 + line tells the kinds of win apart: 3 here, 2 for the circuit bonus, 0 for an
    // ordinary win and -1 for a loss.
    EXPECT_EQ(g_spin.bnsSLine[50], 3);
    EXPECT_EQ(g_spin.nPay, 2 * 298 * 3);
}

TEST_F(Spaveln, CircuitBonusBulbsBreaksAndChests)
{
    // The sum is in coins at one coin a line. In the second case zero words make each bulb worth 1
    // and each chest 100, so 19 + 300 = 319, and the bet of 2 pays 638.
    struct Case {
        const char* what;
        int32_t w0, w1;
        int32_t sum;
    } cases[] = {
        {"r 999: one bulb, no chest", 999, k99x3, 99},
        {"r 0: nineteen bulbs and three chests of 100", 0, 0, 19 + 300},
        {"r 30: thirteen bulbs, two chests", 30 | (1 << 15) | (5 << 20), 0, 13 + 100},
    };
    for (const Case& c : cases) {
        clearSpin();
        line1({0x80, 2, 0x80, 4, 0x80}, 2, 1, {c.w0, c.w1, 0, 0, 0, 0});
        EXPECT_EQ(g_spin.onScrItem[0], c.sum * 2) << c.what;
        EXPECT_EQ(g_spin.nFeature2, 1) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[50], 2) << c.what;
    }
}

TEST_F(Spaveln, ThreeChestsPayTheStakeOncePerSpin)
{
    window w;
    // The chests stand on three different rows and skip reel 3, so this win depends on no line
    // shape. It pays 9 times the whole stake of 2 * 20, or 360.
    w.above[0] = w.stop[1] = w.below[3] = 0x100;
    shown.spin(w, 2, 20, {16}); // 16 mod 9 + 2 = 9
    EXPECT_EQ(g_spin.nFeature1, 3);
    EXPECT_EQ(g_spin.nPay, 9 * 2 * 20);
    clearSpin();
    // Clearing the globals leaves the window as it was, so blanking this one cell leaves two
    // chests, one too few.
    w.below[3] = B;
    shown.spin(w, 2, 20, {16});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nPay, 0);
}

} // namespace

} // namespace spaveln_test_unit
