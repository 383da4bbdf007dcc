// Machines 8021, 8028 and 8029, whose features the server draws from the
// spin's words: 8021's asteroids by half words (every draw after the
// fortieth 0, reading nothing) and its landing bays; 8029's slice, wheel
// and fruit bonuses on every line that reaches them; 8028's bonus lines and
// tunnels. All three match lines from reel 1 only.
#include <gtest/gtest.h>

#include <vector>

#include "drawnBonusMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace drawnBonus_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

constexpr uint32_t kAsteroid = 2;

using Vreltom = shownFixture<mchVRELTOM>;

// Draws take word 0's low half, its high half, then word 1's and so on
// (words not given are 1: halves 1 and 0).
TEST_F(Vreltom, AsteroidLinesPayTheirTotalOnly)
{
    // The draws run in this order: number of rounds, hits in the last round, three entries for
    // each earlier round, then the last round's entries. In the last row the halves are 1, 1, 1,
    // 1, 1, 3, 4, 3: two rounds, two last hits, entries 1, 1, 1 for 5 each, entry 3 for 125, then
    // the disabled 4 drawn again as 3 for another 125.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        std::initializer_list<int32_t> words;
        int32_t perCoin;
    } cases[] = {
        {"three asteroids, one hit of round 1's fourth entry",
         {kAsteroid, kAsteroid, kAsteroid, 0x10, 0x20},
         {0, 3},
         25},
        {"five asteroids are recorded as three", {kAsteroid, kAsteroid, kAsteroid, kAsteroid, kAsteroid}, {0, 3}, 25},
        {"a disabled entry is drawn again", {kAsteroid, kAsteroid, kAsteroid, 0x1, 0x1}, {0, (3 << 16) | 4}, 25},
        {"two rounds, two hits in the last",
         {kAsteroid, kAsteroid, kAsteroid, 0x1, 0x1},
         {(1 << 16) | 1, (1 << 16) | 1, (3 << 16) | 1, (3 << 16) | 4},
         5 + 5 + 5 + 125 + 125},
    };
    for (const Case& c : cases) {
        spinLine(kLinesTwentyFive[0], c.line, 2, 1, c.words);
        // The code stays 3 even for the row with five asteroids.
        EXPECT_EQ(g_spin.bnsSLine[0], 3) << c.what;
        EXPECT_EQ(g_spin.nFeature2, 1) << c.what;
        EXPECT_EQ(g_spin.onScrItem[0], c.perCoin * 2) << c.what;
        EXPECT_EQ(g_spin.nPay, c.perCoin * 2) << c.what;
    }
}

// Asteroids on every line: the fortieth draw ends the words; later draws
// are 0 and pick each round's first entry.
TEST_F(Vreltom, DrawsPastTheFortiethAreZero)
{
    window w;
    // Filling all three rows of reels 1 to 3 puts three asteroids on each of the 25 lines,
    // whatever path a line takes.
    for (int r = 0; r < 3; ++r)
        w.above[r] = w.stop[r] = w.below[r] = kAsteroid;
    // Every half is 0x7FFF: four rounds, entry 2 each hit, two hits last.
    constexpr int32_t X = 0x7FFF7FFF;
    shown.spin(w, 1, 25, {X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X});
    // A line costs 1 draw for rounds, 1 for last hits, 9 for the first three rounds and 2 for the
    // last. Three lines use 39 draws, so the fortieth gives the fourth line its four rounds, and
    // everything after it is 0.
    const int32_t full = 3 * (10 + 50 + 100) + 2 * 200; // 13 draws each
    const int32_t cut = 3 * (1 + 5 + 10) + 20;          // draws from the 40th on are 0
    EXPECT_EQ(m.drawsUsed(), 40);
    // The 21 lines left draw only zeros: one round, one hit, first entry, 1 each. The sum is 3 *
    // 880 + 68 + 21 = 2729.
    EXPECT_EQ(g_spin.nPay, 3 * full + cut + 21 * 1);
    EXPECT_EQ(g_spin.nFeature1, 0) << "no landing bays";
}

TEST_F(Vreltom, LandingBaysPayByWordZeroOnTheTotalBet)
{
    // The last two words lie above 29 and count by their remainder by 30: 35 as 5 and 30 * 1000 +
    // 13 as 13.
    struct Case {
        int32_t word0, value;
    } cases[] = {{0, 2}, {29, 15}, {35, 4}, {30 * 1000 + 13, 6}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.above[0] = 4;
        w.below[4] = 8;
        shown.spin(w, 3, 20, {c.word0, 1});
        // posSpecial gives the row of the bay on its reel: 0 the stop, 1 above, 2 below, and -1
        // when the reel has none.
        EXPECT_EQ(g_spin.posSpecial[0], 1);
        EXPECT_EQ(g_spin.posSpecial[4], 2);
        // The value is paid on bet times lines: word 29 gives 15 * 3 * 20 = 900.
        EXPECT_EQ(g_spin.nFeature1, c.value * 3 * 20) << c.word0;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1) << c.word0;
    }
    clearSpin();
    window one;
    one.stop[0] = 4;
    shown.spin(one, 3, 20, {29, 1});
    EXPECT_EQ(g_spin.nPay, 0) << "word 0 joins nothing without both bays";
    EXPECT_EQ(g_spin.posSpecial[0], 0);
    EXPECT_EQ(g_spin.posSpecial[4], -1);
}

TEST_F(Vreltom, LinesFromReelOneWithTheWild)
{
    // 0x800 stands in for the symbol that opens the run. The last row has three 0x1 on reels 3 to
    // 5, which would pay only if lines were also read from the right.
    const lineCase cases[] = {
        {"the top award", {0x1, 0x800, 0x1, 0x800, 0x800}, 1000, 5},
        {"four", {0x10, 0x10, 0x800, 0x10, 0x20}, 70, 4},
        {"from reel 5 pays nothing", {0x10, 0x20, 0x1, 0x1, 0x1}, 0, 0},
    };
    expectLinePays(kLinesTwentyFive[0], 10, cases, {40, 1});
}

using Gwv = shownFixture<mchGWV>;

TEST_F(Gwv, SliceMatchPicksTheFirstSlots)
{
    // Word 0 gives the number of picks, word 1 the target slice and words 2 to 4 its three slots;
    // then five pairs of slice and slot fill the rest. A slice drawn as the target is placed as 6,
    // and one already used moves to the next, as does a taken slot, wrapping round. With target 5,
    // five pairs of (5, 7) give 6 in slot 7, then 0, 1, 2, 3 in slots 3 to 6.
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t perBet;
        std::vector<int32_t> slots; // compete 1-8
    } cases[] = {
        {"seven picks, three targets",
         {4, 0, 0, 1, 2, 0, 3, 1, 4, 2, 5, 3, 6, 4, 7},
         133 * 3,
         {0, 0, 0, 6, 1, 2, 3, 4}},
        {"three picks, three targets", {0, 0, 0, 1, 2, 0, 3, 1, 4, 2, 5, 3, 6, 4, 7}, 3 * 3, {0, 0, 0, 6, 1, 2, 3, 4}},
        {"seven picks, two targets", {4, 0, 0, 1, 7, 0, 2, 1, 3, 2, 4, 3, 5, 4, 6}, 152 * 2, {0, 0, 6, 1, 2, 3, 4, 0}},
        {"taken slots and slices move on",
         {4, 5, 0, 0, 0, 5, 7, 5, 7, 5, 7, 5, 7, 5, 7},
         106 * 3,
         {5, 5, 5, 0, 1, 2, 3, 6}},
        {"no target among three picks", {0, 1, 3, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 111, {0, 6, 2, 1, 1, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        spinLine(kLinesTwentyFive[0], {0x4, 0x4, 0x4, 0x8, 0x10}, 2, 1, c.words);
        // The picked slots are added and the sum is multiplied by the targets among them, or by 1
        // when there are none. Seven picks with three targets give 133 * 3; when the third target
        // lies in the unpicked last slot the factor is 2.
        EXPECT_EQ(g_spin.nPay, c.perBet * 2) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], 3) << c.what;
        EXPECT_EQ(g_spin.nFeature1, 1) << c.what;
        // Word 4 gives 4 % 5 + 3 = 7 picks, and word 0 gives 3.
        EXPECT_EQ(g_spin.compete[0], int32_t(uint32_t(*c.words.begin()) % 5 + 3)) << c.what;
        EXPECT_EQ(g_spin.compete[9], 3) << c.what;
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(g_spin.compete[s + 1], c.slots[size_t(s)]) << c.what << " slot " << s + 1;
    }
}

TEST_F(Gwv, EveryBonusLinePaysAgain)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x4, 0x4, 0x4, 0x4, 0x10});
    w.onLine(kLinesTwentyFive[1], {0x4, 0x4, 0x4, 0x8, 0x10});
    shown.spin(w, 1, 2, {0, 0, 0, 1, 2, 0, 3, 1, 4, 2, 5, 3, 6, 4, 7});
    // Both lines play the same words: word 0 of 0 allows three picks, all of them targets, so each
    // pays 3 * 3 = 9. The run of four on the first line changes its code but not its award.
    EXPECT_EQ(g_spin.onScrItem[0], 9);
    EXPECT_EQ(g_spin.onScrItem[1], 9);
    EXPECT_EQ(g_spin.bnsSLine[0], 4);
    EXPECT_EQ(g_spin.nFeature1, 2) << "the later line's";
}

TEST_F(Gwv, WheelPaysMultiplierTimesStop)
{
    // Word 0 % 3 + 1 is the multiplier and word 1 % 15 the stop. The last row wraps both: 4 gives
    // 2 and 17 gives stop 2, worth 15, so bet 3 pays 2 * 15 * 3 = 90.
    struct Case {
        int32_t word0, word1, perBet;
    } cases[] = {{2, 14, 3 * 1000}, {0, 9, 25}, {4, 15 + 2, 2 * 15}};
    for (const Case& c : cases) {
        spinLine(kLinesTwentyFive[0], {0x2, 0x2, 0x2, 0x8, 0x10}, 3, 1, {c.word0, c.word1});
        EXPECT_EQ(g_spin.nPay, c.perBet * 3);
        EXPECT_EQ(g_spin.bnsSLine[0], 3);
        EXPECT_EQ(g_spin.nFeature2, 1);
        EXPECT_EQ(g_spin.posSpecial[0], c.word0 % 3 + 1);
        EXPECT_EQ(g_spin.posSpecial[1], c.word1 % 15);
    }
}

TEST_F(Gwv, OneFruitOfTheSpinIsMatched)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x400, 0x400, 0x400, 0x8, 0x10});
    w.onLine(kLinesTwentyFive[1], {0x800, 0x800, 0x800, 0x800, 0x10});
    w.onLine(kLinesTwentyFive[2], {0x200, 0x200, 0x200, 0x200, 0x200});
    shown.spin(w, 4, 3, {1});
    // Word 1 matches the fruit of the first line, which pays three times the bet and has code 30
    // plus its length. The others pay the bet once, with 10 plus their length.
    EXPECT_EQ(g_spin.bnsSLine[0], 33);
    EXPECT_EQ(g_spin.bnsSLine[1], 14);
    EXPECT_EQ(g_spin.bnsSLine[2], 15);
    EXPECT_EQ(g_spin.onScrItem[0], 3 * 4);
    EXPECT_EQ(g_spin.onScrItem[1], 4);
    EXPECT_EQ(g_spin.onScrItem[2], 4);
    EXPECT_EQ(g_spin.posSpecial[0], 1);
}

TEST_F(Gwv, LinesFromReelOneWithTheWild)
{
    // 0x1000 completes a run of 0x1 but not one of 0x800, so the fruit row must pay 0.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t perBet;
    } cases[] = {
        {"the top award", {0x1, 0x1000, 0x1, 0x1000, 0x1}, 1000},
        {"no wild in a fruit run", {0x800, 0x1000, 0x800, 0x8, 0x10}, 0},
        {"from reel 5 pays nothing", {0x8, 0x10, 0x1, 0x1, 0x1}, 0},
    };
    for (const Case& c : cases) {
        spinLine(kLinesTwentyFive[0], c.line, 10, 1);
        EXPECT_EQ(g_spin.nPay, c.perBet * 10) << c.what;
    }
}

using Vrit34 = shownFixture<mchVRIT34>;

TEST_F(Vrit34, BonusLinesPayTheSameDrawnMultiple)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x4, 0x4, 0x4, 0x10, 0x20});
    w.onLine(kLinesTwentyFive[1], {0x4, 0x4, 0x4, 0x4, 0x4});
    shown.spin(w, 2, 2, {4});
    EXPECT_EQ(g_spin.bnsSLine[0], 3);
    EXPECT_EQ(g_spin.bnsSLine[1], 5);
    // The runs of three and five both pay 25 * 2, because the multiple comes from word 0 and not
    // from the length.
    EXPECT_EQ(g_spin.onScrItem[0], 25 * 2);
    EXPECT_EQ(g_spin.onScrItem[1], 25 * 2);
    EXPECT_EQ(g_spin.nFeature1, 2);
}

TEST_F(Vrit34, TunnelsAnywhereOnTheTotalBet)
{
    // Word 1 decides the doubling: 8 and 19 double, 7 and 0 do not, with 7 and 8 on either side of
    // the edge.
    struct Case {
        int32_t word0, word1, m, doubled;
    } cases[] = {{5, 8, 40, 2}, {5, 7, 40, 1}, {0, 19, 20, 2}, {2, 0, 28, 1}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.above[0] = 8;
        w.below[2] = w.stop[2] = 8; // one reel, counted once
        w.below[4] = 8;
        shown.spin(w, 2, 10, {c.word0, c.word1});
        // Words 5 and 8 give 40 * 2 * 10 * 2 = 1600.
        EXPECT_EQ(g_spin.nFeature2, c.m * 2 * 10 * c.doubled);
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature2);
        EXPECT_EQ(g_spin.nFeature3, c.doubled);
        EXPECT_EQ(g_spin.compete[1], c.m);
        EXPECT_EQ(g_spin.compete[2], c.doubled == 2 ? c.m : 0);
        // Reel 3 has the symbol both at the stop and below it; the stop row, 0, is the one
        // reported.
        const int32_t rows[5] = {1, -1, 0, -1, 2};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], rows[r]) << r;
    }
    clearSpin();
    // Tunnels on two reels are one too few, even with words that would pay and double.
    window two;
    two.stop[0] = two.stop[4] = 8;
    shown.spin(two, 2, 10, {5, 8});
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.nFeature2, 0);
}

TEST_F(Vrit34, PairsMixesAndTheTopAward)
{
    // Mixed runs are told apart by code, 20 plus the length: 22 for the two-symbol mixes, in
    // either order of value, and 23 for the mix of three.
    const lineCase cases[] = {
        {"the top award", {0x1, 0x1, 0x1, 0x1, 0x1}, 2000, 5},
        {"128 and 32", {0x80, 0x20, 0x1, 0x2, 0x10}, 21, 22},
        {"32 and 64", {0x20, 0x40, 0x1, 0x2, 0x10}, 21, 22},
        {"256 and 512 mixed", {0x100, 0x200, 0x100, 0x2, 0x10}, 21, 23},
        {"from reel 5 pays nothing", {0x10, 0x20, 0x1, 0x1, 0x1}, 0, 0},
    };
    expectLinePays(kLinesTwentyFive[0], 10, cases);
}

} // namespace

} // namespace drawnBonus_test_unit
