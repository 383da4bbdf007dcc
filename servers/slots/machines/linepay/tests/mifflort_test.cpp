// Machine 8116: reels 2-4 made wild by a wild anywhere on them, the
// doublings and the reel mask recorded above bit 27, the treasure rows and
// the chest, the moons, the top award and the twenty lines it reads, each
// worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "mifflortMachine.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace mifflort_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

constexpr uint32_t kMiffWild = 0x400;

// q, the code of the winning row, stays in the low bits. h is a reel mask, bit 0 for reel 1 up to
// bit 4 for reel 5, naming the reels of the combination that were not expanded.
constexpr int32_t code(uint32_t q, uint32_t h)
{
    // The sum is made in uint32_t because reel 5's bit lands on bit 31: code(5, 1 | 16) is
    // 0x88000005, a negative number once stored as int32_t.
    return int32_t(q + (h << 27));
}

using Mifflort = shownFixture<mchDRUV08_MIFFLORT>;

TEST_F(Mifflort, ExpandedReelsStandInAndDouble)
{
    // A pay doubles once for each expanded reel inside the combination where the line's own symbol
    // is the wild or repeats reel 1. Three such reels give 5000 * 2 * 2 * 2; an 0x8 under an
    // expanded reel completes the row but leaves the pay as it is.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        bool wild2, wild3, wild4; // a wild shown above the line on that reel
        // pay is for one coin. feature2 has bit 0 for reel 2, bit 1 for reel 3 and bit 2 for reel
        // 4, set when that expanded reel is part of the combination. Reel 4 expanded past a
        // two-reel win leaves it 0, yet the record still carries the mask 1 | 2; a window with no
        // wild gives the bare code 3.
        int32_t pay, record, feature2;
    } cases[] = {
        {"reel 3 expanded: 4 4 8 4 4 is the top row, not doubled",
         {0x4, 0x4, 0x8, 0x4, 0x4},
         false,
         true,
         false,
         5000,
         code(5, 1 | 2 | 8 | 16),
         2},
        {"reel 2 expanded by the line's own wild doubles",
         {0x4, kMiffWild, 0x4, 0x4, 0x4},
         false,
         false,
         false,
         5000 * 2,
         code(5, 1 | 4 | 8 | 16),
         1},
        {"each expanded reel repeating reel 1 doubles again",
         {0x4, 0x4, 0x4, 0x4, 0x4},
         true,
         true,
         true,
         5000 * 8,
         code(5, 1 | 16),
         7},
        {"the top award: wilds on reels 2-4",
         {0x4, kMiffWild, kMiffWild, kMiffWild, 0x4},
         false,
         false,
         false,
         5000 * 8,
         code(5, 1 | 16),
         7},
        {"an expanded reel under another symbol matches but does not double",
         {0x4, 0x8, 0x4, 0x1, 0x1},
         true,
         false,
         false,
         100,
         code(3, 1 | 4),
         1},
        {"a reel past the combination neither doubles nor counts",
         {0x8, 0x8, 0x1, 0x4, 0x4},
         false,
         false,
         true,
         5,
         code(2, 1 | 2),
         0},
        {"no wild: the plain row and its code", {0x8, 0x8, 0x8, 0x1, 0x1}, false, false, false, 10, 3, 0},
        {"a wild on the line expands its own reel",
         {0x8, 0x8, kMiffWild, 0x1, 0x1},
         false,
         false,
         false,
         10 * 2,
         code(3, 1 | 2),
         2},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesSecond[0], c.line);
        if (c.wild2)
            w.above[1] = kMiffWild;
        if (c.wild3)
            w.above[2] = kMiffWild;
        if (c.wild4)
            w.above[3] = kMiffWild;
        shown.spin(w, 3, 1, {1});
        EXPECT_EQ(g_spin.nPay, c.pay * 3) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.record) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.feature2) << c.what;
    }
}

TEST_F(Mifflort, EveryLineCrossingAnExpandedReelCountsIt)
{
    window w;
    w.onLine(kLinesSecond[0], {0x20, 0x8, 0x20, 0x20, 0x20}); // stop row
    w.onLine(kLinesSecond[1], {0x40, 0x40, 0x1, 0x40, 0x40}); // row above
    w.below[1] = kMiffWild;
    shown.spin(w, 1, 2, {1});
    EXPECT_EQ(g_spin.onScrItem[0], 100) << "reel 2 stands in for 0x20";
    EXPECT_EQ(g_spin.onScrItem[1], 0) << "reel 3 is not expanded";
    EXPECT_EQ(g_spin.nFeature2, 1);
    EXPECT_EQ(g_spin.bnsSLine[0], code(5, 1 | 4 | 8 | 16));
}

TEST_F(Mifflort, TreasureRowsFromTheWords)
{
    struct Case {
        const char* what;
        // Counted from 0, while the case names count from 1.
        int row;
        // The word at index row settles the row's first item: for row 5 a 3 at index 4 opens with
        // an ending item, a 4 with a value.
        std::vector<int32_t> words;
        int32_t win;
        // -1 stands for the collect-all and -2 for an ending item; the other numbers are values.
        std::vector<int32_t> items;
    } cases[] = {
        {"row 1, collect-all first: the five values after it", 0, {30}, 1 + 3 + 5 + 2 + 1, {-1, 1, 3, 5, 2, 1}},
        {"row 1, a value first wins only that value", 0, {31, 5}, 1, {1, -1, 3, 5, 3, 2}},
        {"row 5: four ending items first, then its two values, winning nothing",
         4,
         {1, 1, 1, 1, 3, 5, 4, 3, 2, 1},
         0,
         {-2, -2, -2, -2, 3, 4}},
        {"row 5: a value first, then its four ending items",
         4,
         {1, 1, 1, 1, 4, 60, 60, 60, 60, 60},
         4,
         {4, -2, -2, -2, -2, 4}},
        {"row 3: an ending item or a late collect-all after a value changes nothing",
         2,
         {1, 1, 2, 60},
         2,
         {2, -2, 2, 3, 3, -1}},
    };
    for (const Case& c : cases) {
        clearSpin();
        std::vector<int32_t> words = c.words;
        words.resize(15, 1);
        // The round is called directly, without a spin, so its words have to be put in g_spin by
        // hand.
        std::copy(words.begin(), words.end(), g_spin.randLine);
        EXPECT_EQ(mchDRUV08_MIFFLORT::calcTreasureRound(g_spin, c.row), c.win) << c.what;
        // Each row owns six slots from 20 on: row 5 fills 44 to 49, just before the chest's slot
        // 50.
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(g_spin.bnsSLine[20 + c.row * 6 + j], c.items[size_t(j)]) << c.what << " item " << j;
    }
}

TEST_F(Mifflort, ChestRowCountsOnlyAfterFiveWinningRows)
{
    struct Case {
        const char* what;
        // Words 0 to 4 open the five rows and word 5 the chest. The first row that wins nothing
        // stops the adding, so a 3 at word 4 keeps 6 and loses the chest.
        std::initializer_list<int32_t> words;
        bool chestOnReel5;
        int32_t total;
    } cases[] = {
        {"every row wins: the chest's 40 as well", {1, 1, 2, 3, 4, 29}, true, 1 + 1 + 2 + 2 + 4 + 40},
        {"row 5 ends the adding: no chest", {1, 1, 2, 3, 3, 29}, true, 1 + 1 + 2 + 2},
        {"row 3 ends the adding for every later row", {1, 1, 0, 3, 4, 29}, true, 1 + 1},
        {"a chest on reel 1 only opens nothing", {1, 1, 2, 3, 4, 29}, false, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.below[0] = 0x2;
        if (c.chestOnReel5)
            w.above[4] = 0x2;
        shown.spin(w, 2, 20, c.words);
        // This 40 is the stake, 2 coins on 20 lines, not the chest's award of the same size: the
        // first case pays 50 * 40 = 2000.
        EXPECT_EQ(g_spin.nPay, c.total * 40) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.total * 40) << c.what;
        if (c.chestOnReel5) {
            EXPECT_EQ(g_spin.bnsSLine[50], 40) << c.what << ": the chest is shown all the same";
        }
    }
}

TEST_F(Mifflort, MoonsPayTheTotalBetOver)
{
    struct Case {
        int reels;
        int32_t times;
    } cases[] = {{2, 0}, {3, 3}, {4, 10}, {5, 100}};
    for (const Case& c : cases) {
        // 5 coins on 20 lines make the stake of 100 that the multiples apply to.
        spinScatter(0x10, c.reels, 2, 5, 20, {1});
        EXPECT_EQ(g_spin.nPay, c.times * 100) << c.reels;
        EXPECT_EQ(g_spin.nFeature3, c.times * 100) << c.reels;
    }
}

TEST_F(Mifflort, ReadsTheTwentyLinesOfItsTable)
{
    for (int l = 0; l < 20; ++l) {
        spinLine(kLinesSecond[l], {0x20, 0x20, 0x20, 0x20, 0x20}, 1, 20, {1});
        EXPECT_EQ(g_spin.onScrItem[l], 100) << "line " << l + 1;
        EXPECT_EQ(g_spin.bnsSLine[l], 5) << "line " << l + 1;
    }
}

} // namespace

} // namespace mifflort_test_unit
