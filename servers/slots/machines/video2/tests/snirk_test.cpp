// Machine 8008: the two-way walk (row by row, each both ways), run codes,
// and the dial, safes and vault bonuses on runs of exact symbols.
#include <gtest/gtest.h>

#include "snirkMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace snirk_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Tests machine 8008 by placing symbols on its 25 lines and reading back, per line, the win or
// packed bonus in onScrItem and the run code in bnsSLine. Ordinary rows are tried first, with W
// standing in for other symbols, while the bonuses need exact symbols and take their outcome from
// the random words. The later tests cover what happens when many lines trigger at once and when
// the line count is out of range.
constexpr uint32_t W = 0x400;

class Snirk : public shownTest<mchSNIRK> {
protected:
    void stops(std::initializer_list<uint32_t> s, std::initializer_list<int32_t> words = {}, int32_t bet = 1)
    {
        window w;
        w.onLine(kLinesTwentyFive[0], s);
        shown.spin(w, bet, 25, words);
    }
};

// The run code is the run length when counted from the left and 5 more when counted from the
// right, so four from the right read 9. Five in a row read 5. In the fourth case both rows would
// pay 200, so the code 3 is what proves which one was taken.
TEST_F(Snirk, LinePaysTheFirstRowTriedBothWays)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t pay, code;
    } cases[] = {
        {"five from the left never reports ten", {0x1, 0x1, 0x1, 0x1, 0x1}, 1000, 5},
        {"four from the right", {0x80, 0x2, 0x2, 0x2, 0x2}, 200, 9},
        {"three from the right", {B, B, 0x4, 0x4, 0x4}, 50, 8},
        {"a left three-run row comes before a later right four-run row", {0x1, W, W, 0x2, 0x2}, 200, 3},
        {"wilds complete a run", {0x20, W, 0x20, 0x20, B}, 50, 4},
        {"no row holds", {0x1, 0x2, 0x1, 0x2, 0x1}, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        stops(c.line, {}, 2);
        EXPECT_EQ(g_spin.onScrItem[0], 2 * c.pay) << c.what;
        EXPECT_EQ(g_spin.g_linewon[0], 2 * c.pay) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        EXPECT_EQ(g_spin.nPay, 2 * c.pay) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, 0) << c.what;
    }
}

// Each word gives a digit, word mod 9 + 1, so 9 becomes 1 and 4 becomes 5. The digits are packed
// as hex nibbles, and each pays itself plus one: 20 in all, times 3 coins.
TEST_F(Snirk, FiveDialsPayFiveDigitsAndPackThem)
{
    stops({0x40, 0x40, 0x40, 0x40, 0x40}, {9, 1, 2, 3, 4}, 3);
    EXPECT_EQ(g_spin.nFeature1, 1);
    // The bonus kind of a line sits 25 entries after its run code: 1 for dials, 2 for safes.
    EXPECT_EQ(g_spin.bnsSLine[25], 1);
    EXPECT_EQ(g_spin.bnsSLine[0], 5);
    EXPECT_EQ(g_spin.onScrItem[0], 0x12345);
    EXPECT_EQ(g_spin.nPay, (2 + 3 + 4 + 5 + 6) * 3);
}

TEST_F(Snirk, SafesRunsFromEitherEnd)
{
    stops({0x8, 0x8, 0x8, 0x8, 0x20}, {6, 12});
    EXPECT_EQ(g_spin.bnsSLine[0], 4);
    EXPECT_EQ(g_spin.bnsSLine[25], 2);
    // The low four bits hold the number of picks and the picks sit above them, five bits each. The
    // first word sets the number and is also the first pick: 6 mod 4 = 2 gives picks 6 and 12.
    EXPECT_EQ(g_spin.onScrItem[0], (6 * 32 + 12) * 16 + 2);
    EXPECT_EQ(g_spin.nPay, 100 + 2000);
    clearSpin();
    stops({0x20, 0x8, 0x8, 0x8, 0x8}, {4, 26}); // 4 mod 4 = 0: one pick
    EXPECT_EQ(g_spin.bnsSLine[0], 9);
    EXPECT_EQ(g_spin.onScrItem[0], 4 * 16 + 1);
    EXPECT_EQ(g_spin.nPay, 750);
}

// If the wild counted as a dial, the words 9, 1 and 2 would pay 2 + 3 + 4 here.
TEST_F(Snirk, WildNeverCompletesABonusRun)
{
    stops({0x40, W, 0x40, B, B}, {9, 1, 2});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.bnsSLine[25], 0);
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(Snirk, EveryVaultLineOfASpinPaysTheSameLevel)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x10, 0x10, 0x10, B, B});
    w.onLine(kLinesTwentyFive[1], {B, B, 0x10, 0x10, 0x10});
    struct Case {
        int32_t word, level, pay;
    } cases[] = {{26, 1, 100}, {27, 2, 200},  {50, 2, 200},          {51, 3, 500},
                 {65, 3, 500}, {66, 4, 2500}, {81 * 5 + 80, 4, 2500}};
    // The word counts modulo 81, so 81 * 5 + 80 falls in the last band as 80. Word 51 gives level
    // 3, and two lines at 2 coins pay 2 * 2 * 500 = 2000.
    for (const Case& c : cases) {
        clearSpin();
        shown.spin(w, 2, 2, {c.word});
        EXPECT_EQ(g_spin.nFeature3, 2) << c.word;
        EXPECT_EQ(g_spin.onScrItem[0], c.level) << c.word;
        EXPECT_EQ(g_spin.onScrItem[1], c.level) << c.word;
        EXPECT_EQ(g_spin.bnsSLine[1], 8) << c.word;
        EXPECT_EQ(g_spin.nPay, 2 * 2 * c.pay) << c.word;
    }
}

// Reels 1-3 all dials: every line triggers, far past the three blocks of
// words; later triggers take the blocks again in turn.
TEST_F(Snirk, TriggersBeyondThreeReuseTheBlocksInTurn)
{
    window w;
    for (int r = 0; r < 3; ++r)
        w.above[r] = w.stop[r] = w.below[r] = 0x40;
    shown.spin(w, 1, 25, {9, 1, 2, 3, 4, 3, 4, 5, 6, 7, 6, 7, 8, 0, 1});
    EXPECT_EQ(g_spin.nFeature1, 25);
    const int32_t packed[3] = {0x123, 0x456, 0x789};
    int32_t pay = 0;
    for (int line = 0; line < 25; ++line) {
        EXPECT_EQ(g_spin.onScrItem[line], packed[line % 3]) << line;
        EXPECT_EQ(g_spin.bnsSLine[line], 3) << line;
        pay += line % 3 == 0 ? 2 + 3 + 4 : line % 3 == 1 ? 5 + 6 + 7 : 8 + 9 + 10;
    }
    EXPECT_EQ(g_spin.nPay, pay);
}

// A line count above 25 is cut to 25 and 0 plays nothing; at 20, entry 19 is paid and entry 20
// stays 0.
TEST_F(Snirk, LinesAreBoundedByTheMachine)
{
    window w;
    for (int r = 0; r < 5; ++r)
        w.above[r] = w.stop[r] = w.below[r] = 0x1;
    shown.spin(w, 1, 40);
    EXPECT_EQ(g_spin.nPay, 25 * 1000);
    clearSpin();
    shown.spin(w, 1, 0);
    EXPECT_EQ(g_spin.nPay, 0);
    clearSpin();
    shown.spin(w, 1, 20);
    EXPECT_EQ(g_spin.nPay, 20 * 1000);
    EXPECT_EQ(g_spin.onScrItem[19], 1000);
    EXPECT_EQ(g_spin.onScrItem[20], 0);
}

} // namespace

} // namespace snirk_test_unit
