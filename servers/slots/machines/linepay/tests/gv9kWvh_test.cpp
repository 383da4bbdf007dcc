// Machines 8112 and 8117: the doubling wild of reels 2-4, the jewel-box
// picks and the jeweler; the saucer picks, the abduction award and the
// sign scatter, each bonus paid again on every line that opens it.
#include <gtest/gtest.h>

#include "druvMachines.h"
#include "shownKit.h"

namespace gv9kWvh_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Gv9k = shownFixture<mchDRUV08_GV9K>;

// The pay is doubled once for each wild in the run, so three wilds make 2000 x 8. In the last case
// a wild on reel 1 starts nothing, and the four 0x1 that end on reel 5 do not pay from the right
// either.
TEST_F(Gv9k, EachWildInsideTheCombinationDoublesIt)
{
    constexpr uint32_t W = mchDRUV08_GV9K::kWild;
    const lineCase cases[] = {
        {"the top with three wilds", {0x1, W, W, W, 0x1}, 2000 * 8, 5},
        {"a pair led by a wild", {0x1, W, 0x4, 0x8, 0x8}, 5 * 2, 2},
        {"three with one wild", {0x1, W, 0x1, 0x8, 0x8}, 20 * 2, 3},
        {"a wild on reel 4 of a four", {0x4, 0x4, 0x4, W, 0x8}, 100 * 2, 4},
        {"no wild", {0x200, 0x200, 0x200, 0x200, 0x200}, 50, 5},
        {"reel 1 has no wild", {W, 0x1, 0x1, 0x1, 0x1}, 0, 0},
    };
    expectLinePays(kLinesSecond[0], 2, cases);
}

// Each word is an index among the boxes not yet laid out, so a 0 takes the first one left. At the
// fifth box eleven remain, 3 3 4 4 5 5 5 6 6 10 and the double, and word 10 reaches the double.
// One box later ten remain and word 9 reaches it, after the five picks are over.
TEST_F(Gv9k, JewelBoxesOnEveryReel)
{
    constexpr uint32_t J = mchDRUV08_GV9K::kJewelBox;
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t total; // times the stake
        int32_t doubledAt;
        int32_t boxes[15];
    } const cases[] = {
        {"the double as the fifth pick gives a sixth and doubles",
         {0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         2 * (1 + 2 + 2 + 3 + 3),
         4,
         {1, 2, 2, 3, -1, 3, 3, 4, 4, 5, 5, 5, 6, 6, 10}},
        {"the double as the sixth pick does nothing",
         {0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         1 + 2 + 2 + 3 + 3,
         -1,
         {1, 2, 2, 3, 3, -1, 3, 4, 4, 5, 5, 5, 6, 6, 10}},
    };
    for (const auto& c : cases) {
        clearSpin();
        window w;
        // The boxes lie on different rows because one on each reel is enough, wherever it stands.
        w.above[0] = w.stop[1] = w.below[2] = w.stop[3] = w.above[4] = J;
        shown.spin(w, 2, 9, c.words);
        // The first case doubles 11 to 22 and pays 22 x 2 x 9 = 396; the second pays 11 x 18 =
        // 198. The bonus is on the whole stake, not on a line.
        EXPECT_EQ(g_spin.nFeature1, c.total * 2 * 9) << c.what;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1) << c.what;
        // With nine lines in play, the first nine places of bnsSLine belong to the lines. Place 9
        // holds the index of the doubling pick, or -1, and the fifteen boxes follow from place 10.
        EXPECT_EQ(g_spin.bnsSLine[9], c.doubledAt) << c.what;
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(g_spin.bnsSLine[10 + i], c.boxes[i]) << c.what << " " << i;
    }
    // Four reels of boxes open nothing.
    clearSpin();
    window w;
    w.above[0] = w.stop[1] = w.below[2] = w.stop[3] = J;
    shown.spin(w, 2, 9);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.nFeature1, 0);
}

TEST_F(Gv9k, JewelerScatter)
{
    // Indexed by the number of jewelers: one pays nothing, and five at 3 coins on 9 lines pay 100
    // x 27 = 2700.
    const int32_t times[6] = {0, 0, 2, 5, 20, 100};
    for (int n = 0; n <= 5; ++n) {
        clearSpin();
        window w;
        for (int r = 0; r < n; ++r)
            w.below[r] = mchDRUV08_GV9K::kJeweler;
        shown.spin(w, 3, 9);
        EXPECT_EQ(g_spin.nFeature2, times[n] * 3 * 9) << n;
        // Equality with the scatter award also shows that the jewelers pay nothing as a line
        // symbol.
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature2) << n;
    }
}

using Wvh = shownFixture<mchDRUV08_WVH>;

// A wild stands in for some symbols and not for others: it completes a five of 0x40 but leaves
// 0x20 without even a code. Wilds also pay by themselves, from a single one on reel 1.
TEST_F(Wvh, LinesAndTheTopAward)
{
    constexpr uint32_t W = mchDRUV08_WVH::kWild;
    const lineCase cases[] = {
        {"five wilds, the top", {W, W, W, W, W}, 5000, 5},
        {"wilds carry 0x40", {0x40, W, 0x40, W, 0x40}, 200, 5},
        {"wilds do not carry 0x20", {0x20, W, 0x20, 0x2, 0x2}, 0, 0},
        {"a lone wild", {W, 0x2, 0x4, 0x8, 0x10}, 2, 1},
    };
    expectLinePays(kLinesSecond[0], 2, cases);
}

// Word 0 settles the set of prizes, and each later word is an index among the saucers still
// closed. In the second case 0 and 0 open 150 and 100, then 6 passes 75 60 50 40 30 20 and opens a
// 0, which ends the picks. Seven closed saucers add 2 each: 264, or 528 at 2 coins.
TEST_F(Wvh, SaucerPicks)
{
    constexpr uint32_t S = mchDRUV08_WVH::kSaucer;
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        std::initializer_list<int32_t> words;
        int32_t total, shownCount, code;
        // Place 0 counts the opened saucers and the ten after it list them in order. Closed ones
        // follow as negative amounts, so -75 is a prize that was shown but not won.
        int32_t compete[11];
    } const cases[] = {
        // A 0 first: nine saucers shown (the 0s as 50 for word 0 = 1), 2 each.
        {"three saucers, a 0 first",
         {S, S, S, 0x2, 0x4},
         {1, 7},
         9 * 2,
         1,
         3,
         {1, 0, -100, -75, -50, -40, -30, -20, -15, -50, -50}},
        {"four saucers, the 0 third",
         {S, S, S, S, 0x2},
         {2, 0, 0, 6},
         150 + 100 + 7 * 2,
         3,
         4,
         {3, 150, 100, 0, -75, -60, -50, -40, -30, -20, -100}},
    };
    for (const auto& c : cases) {
        spinLine(kLinesSecond[2], c.line, 2, 3, c.words);
        EXPECT_EQ(g_spin.nPay, c.total * 2) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[2], c.code) << c.what;
        // The line is reported counted from one, so index 2 gives 3.
        EXPECT_EQ(g_spin.nFeature1, 3) << c.what;
        EXPECT_EQ(g_spin.compete[11], c.code) << c.what;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(g_spin.compete[i], c.compete[i]) << c.what << " " << i;
    }
}

// The words sit on both sides of a limit: with three abductors 19 still gives 40 and 20 gives 50,
// and with four 89 gives 150 and 90 gives 200.
TEST_F(Wvh, AbductionAwardByWordZero)
{
    constexpr uint32_t A = mchDRUV08_WVH::kAbductor;
    struct Case {
        std::initializer_list<uint32_t> line;
        int32_t word0, award, code;
    } const cases[] = {
        {{A, A, A, A, A}, 99, 500, 5},   {{A, A, A, 0x2, 0x4}, 20, 50, 3}, {{A, A, A, 0x2, 0x4}, 19, 40, 3},
        {{A, A, A, A, 0x2}, 89, 150, 4}, {{A, A, A, A, 0x2}, 90, 200, 4},
    };
    for (const auto& c : cases) {
        spinLine(kLinesSecond[0], c.line, 3, 1, {c.word0});
        EXPECT_EQ(g_spin.nPay, c.award * 3) << c.word0;
        EXPECT_EQ(g_spin.compete[12], c.award * 3) << c.word0;
        EXPECT_EQ(g_spin.compete[13], c.code) << c.word0;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.word0;
        EXPECT_EQ(g_spin.nFeature2, 1) << c.word0;
    }
}

// Saucers on the stop and top rows of reels 1-3 open lines 1, 2, 6 and 8:
// each pays the same picks; the sign scatter pays on the stake from two
// reels.
TEST_F(Wvh, BonusPaysAgainOnEveryLineAndSignsScatter)
{
    constexpr uint32_t S = mchDRUV08_WVH::kSaucer;
    window w;
    w.onLine(kLinesSecond[0], {S, S, S, 0x2, 0x20});
    w.onLine(kLinesSecond[1], {S, S, S, 0x20, 0x2});
    // The signs go on the bottom row so that they cover none of the saucers.
    w.below[0] = w.below[4] = mchDRUV08_WVH::kSign;
    shown.spin(w, 1, 9, {1, 7});
    EXPECT_EQ(g_spin.nFeature3, 2 * 9);
    // Four lines at 18 make 72, and two signs add 2 x 9 = 18, for 90. The two words serve all four
    // lines; the picks are not drawn afresh for each.
    EXPECT_EQ(g_spin.nPay, 4 * 18 + g_spin.nFeature3);
    for (int line : {0, 1, 5, 7})
        EXPECT_EQ(g_spin.onScrItem[line], 18) << line;
    EXPECT_EQ(g_spin.nFeature1, 8) << "the last line to open them";
}

} // namespace

} // namespace gv9kWvh_test_unit
