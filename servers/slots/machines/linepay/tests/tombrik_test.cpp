// Machine 8113: the jousting passes and their final choice, the treasure
// rows with marker, shield, multipliers and collect, the trolls, the top
// award and the fifteen lines it reads, each worked out by hand from the
// spin's words.
#include <gtest/gtest.h>

#include "shownKit.h"
#include "tombrikMachine.h"
#include "v2Lines.h"

namespace tombrik_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Tombrik = shownFixture<mchDRUV08_TOMBRIK>;

// Passes 1 to 5 read words 0 to 4 and the final choice reads word 5. The bet of 2 on 15 lines
// makes every expected award count 30 times.
TEST_F(Tombrik, JoustingPassesEndOnOutcomeTwo)
{
    // In the third case 41 is above 40 but within 40 + 58 = 98, so pass 1 gives outcome 1 and 2
    // coins. In pass 2, 86 is above 37 + 48 = 85, so outcome 2 adds 1 and ends the joust at 3.
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t total;
        std::vector<int32_t> outcomes;
    } cases[] = {
        {"r = 99 in pass 1 ends at once", {99}, 1, {2}},
        {"r = 40 in pass 1 is outcome 0", {40, 0, 0, 0, 0, 0}, 5 + 6 + 8 + 10 + 14 + 20, {0, 0, 0, 0, 0, 0}},
        {"r = 41 is outcome 1, then 86 of pass 2 ends", {41, 86}, 2 + 1, {1, 2}},
        {"every sum's top value stays below the next outcome",
         {98, 85, 75, 62, 85, 7},
         2 + 2 + 3 + 4 + 6 + 4,
         {1, 1, 1, 1, 1, 1}},
        {"words past 100 are taken mod 100", {1000000040, 186, 2, 3, 76}, 5 + 1, {0, 2}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // The left lance counts only on reel 1 and the right one only on reel 5; here both are on
        // the row above the stop.
        w.above[0] = 0x4;
        w.above[4] = 0x8;
        shown.spin(w, 2, 15, c.words);
        EXPECT_EQ(g_spin.nPay, c.total * 30) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.total * 30) << c.what;
        // Only the passes that were run are compared; entries after the ending pass are not part
        // of what is checked.
        for (size_t i = 0; i < c.outcomes.size(); ++i)
            EXPECT_EQ(g_spin.compete[i], c.outcomes[i]) << c.what << " pass " << i;
    }
}

// The word 99 ends the joust in its first pass with an award of 1, so at one coin on one line a
// pay of 1 means it ran and 0 that it did not.
TEST_F(Tombrik, JoustingNeedsBothLancesOnOneRow)
{
    struct Case {
        const char* what;
        int leftRow, rightRow;
        bool jousts;
    } cases[] = {
        {"stop row", 0, 0, true},
        {"row below", 2, 2, true},
        {"above against below", 1, 2, false},
        {"stop against above", 0, 1, false},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // The order of this array gives the row numbers in the cases their meaning: 0 stop, 1
        // above, 2 below.
        uint32_t* rows[3] = {w.stop, w.above, w.below};
        rows[c.leftRow][0] = 0x4;
        rows[c.rightRow][4] = 0x8;
        shown.spin(w, 1, 1, {99});
        EXPECT_EQ(g_spin.nPay, c.jousts ? 1 : 0) << c.what;
    }
}

TEST_F(Tombrik, TreasureRowsFromTheWords)
{
    // A pick is (row - 1) * 4 + item. In the third case row 6 gives pick 5 * 4 + 3 = 23 and
    // collects 30 + 40 + 75 from row 7. Word 6 is therefore skipped, and word 7 picks item 2 of
    // row 8, pick 30.
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t total;
        // Multiplier picks are logged as plain indexes 0 to 4 after pick 11. In the fourth case
        // words 10 to 12 are 4, 0 and 2, which multiply row 3's awards by 10, 2 and 4.
        std::vector<int32_t> picks;
    } cases[] = {
        {"the marker and no end: 500 in place of row 10",
         {3, 0, 0, 0, 0, 0, 0, 0, 0, 2},
         10 + 20 + 20 + 20 + 25 + 30 + 30 + 50 + 500,
         {3, 4, 8, 12, 16, 20, 24, 28, 32}},
        {"the shield takes the end of row 4, the end of row 5 stands",
         {0, 3, 1, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2},
         10 + 25 + 30,
         {0, 7, 9, 15, 14, 19}},
        {"collecting row 7 from row 6, the next pick in row 8",
         {0, 0, 0, 0, 0, 3, 3, 2, 0, 1},
         10 + 10 + 20 + 20 + 20 + (30 + 40 + 75) + 100 + 50 + 100,
         {0, 4, 8, 12, 16, 23, 30, 32, 37}},
        {"row 3's multipliers, then the marker of row 10 is 500",
         {0, 0, 3, 0, 0, 0, 0, 0, 0, 3, 4, 0, 2},
         10 + 10 + (20 * 10 + 25 * 2 + 30 * 4) + 20 + 20 + 25 + 30 + 30 + 50 + 500,
         {0, 4, 11, 4, 0, 2, 12, 16, 20, 24, 28, 32, 39}},
        {"an end without the shield ends at once", {1, 2, 2, 3}, 15 + 25 + 30, {1, 6, 10, 15}},
    };
    for (const Case& c : cases) {
        // The bonus line is the second one, so its results are at index 1, while nFeature2 holds
        // the line number counted from one.
        spinLine(kLinesSecond[1], {0x2, 0x2, 0x2, 0x20, 0x20}, 3, 15, c.words);
        EXPECT_EQ(g_spin.nPay, c.total * 3) << c.what;
        EXPECT_EQ(g_spin.onScrItem[1], c.total * 3) << c.what;
        // The pay row's code 13 only starts the bonus; the line itself keeps 3.
        EXPECT_EQ(g_spin.bnsSLine[1], 3) << c.what;
        EXPECT_EQ(g_spin.nFeature2, 2) << c.what;
        for (size_t i = 0; i < c.picks.size(); ++i)
            EXPECT_EQ(g_spin.compete[i], c.picks[i]) << c.what << " pick " << i;
    }
}

// Each bonus line reads the same words from the start, so both earn 15 + 25 + 30 = 70 before item
// 3 of row 4 ends the bonus.
TEST_F(Tombrik, EveryTreasureLinePaysTheSameRowsAgain)
{
    window w;
    w.onLine(kLinesSecond[0], {0x2, 0x2, 0x2, 0x2, 0x20});
    w.onLine(kLinesSecond[1], {0x2, 0x2, 0x2, B, B});
    shown.spin(w, 1, 2, {1, 2, 2, 3});
    EXPECT_EQ(g_spin.onScrItem[0], 70);
    EXPECT_EQ(g_spin.onScrItem[1], 70);
    EXPECT_EQ(g_spin.nPay, 140);
    EXPECT_EQ(g_spin.nFeature2, 2) << "the last treasure line";
}

TEST_F(Tombrik, TrollsPayTheTotalBetOver)
{
    // The total bet is 4 * 10 = 40, so three, four and five reels pay 80, 200 and 4000.
    struct Case {
        int reels;
        int32_t times;
    } cases[] = {{2, 0}, {3, 2}, {4, 5}, {5, 100}};
    for (const Case& c : cases) {
        spinScatter(0x1, c.reels, 0, 4, 10, {99});
        EXPECT_EQ(g_spin.nPay, c.times * 40) << c.reels;
        EXPECT_EQ(g_spin.nFeature3, c.times * 40) << c.reels;
    }
}

TEST_F(Tombrik, TopAwardAndTheWildInLines)
{
    // Four of 0x20 and three wilds both pay 200, so only the code, 4 against 3, shows which pay
    // row was matched first.
    const lineCase cases[] = {
        {"five wilds: the top award", {0x10, 0x10, 0x10, 0x10, 0x10}, 10000, 5},
        {"four wilds", {0x10, 0x10, 0x10, 0x10, 0x20}, 1000, 4},
        {"wilds stand in for 0x40", {0x40, 0x10, 0x40, 0x10, 0x40}, 1000, 5},
        {"four of 0x20 with wilds come before three wilds", {0x10, 0x10, 0x10, 0x20, 0x40}, 200, 4},
        {"three wilds", {0x10, 0x10, 0x10, 0x80, 0x40}, 200, 3},
        {"two 0x20", {0x20, 0x20, 0x40, 0x40, 0x40}, 5, 2},
        {"matched from reel 1 only", {0x40, 0x80, 0x20, 0x20, 0x20}, 0, 0},
    };
    expectLinePays(kLinesSecond[0], 5, cases, {99});
}

TEST_F(Tombrik, ReadsTheFifteenLinesOfItsTable)
{
    for (int l = 0; l < 15; ++l) {
        // All fifteen lines are played and others may cross the same symbols, so the checks look
        // at this line's own entries and not at nPay.
        spinLine(kLinesSecond[l], {0x1000, 0x1000, 0x1000, 0x1000, 0x1000}, 1, 15, {99});
        EXPECT_EQ(g_spin.onScrItem[l], 100) << "line " << l + 1;
        EXPECT_EQ(g_spin.bnsSLine[l], 5) << "line " << l + 1;
    }
    // The rows that line 12 reads and no line of the twenty-five-line table.
    window w;
    w.onLine(kLinesSecond[11], {0x1000, 0x1000, 0x1000, 0x1000, 0x1000});
    clearSpin();
    shown.spin(w, 1, 11, {99});
    EXPECT_EQ(g_spin.nPay, 0) << "line 12 is not played on 11 lines";
}

} // namespace

} // namespace tombrik_test_unit
