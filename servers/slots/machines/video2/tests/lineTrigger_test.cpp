// Line-triggered prizes: staged prizes of 4008 and 4009, 4010's doubled
// second-table prize, 4019's drawn prize, their scatters and top awards,
// from shown windows at 2 coins on 9 lines (t = 18).
#include <gtest/gtest.h>

#include <memory>

#include "lineTrigger.h"
#include "v2Kit.h"

namespace lineTrigger_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Scatter prizes scale with this total bet, while line prizes scale with the 2 coins on their
// line.
constexpr int32_t t = 18;

// A plain function pointer holds the placement, so its lambdas can't capture anything. The word
// list only refers to an array that lives as long as the case it initialises; a copy of the case
// must not outlive the table.
struct spinCase {
    uint32_t id;
    const char* what;
    void (*place)(window&);
    std::initializer_list<int32_t> words;
    int32_t pay, feature1, feature2, line;
};

// The line field is seeded with 77, which no spin on 9 lines can produce. A case expecting 77
// therefore proves that the machine left the field alone, while -1 proves that it wrote "no line".
// A failed ASSERT leaves only this function, so the remaining cases still run.
void check(const spinCase& c)
{
    ASSERT_TRUE(spinPlaced(c.id, c.place, c.words, 2, 9, [] { g_spin.specialLine2 = 77; })) << c.what;
    EXPECT_EQ(g_spin.nPay, c.pay) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.nFeature1, c.feature1) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.nFeature2, c.feature2) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.specialLine2, c.line) << c.id << ": " << c.what;
}

TEST(LineTrigger, PrizesOfEachMachine)
{
    const spinCase cases[] = {
        {4008,
         "0x4 on reels 0-2 and 0x200 on reel 3, stage 1 refused",
         [](window& w) {
             // The stage words follow word 0: 5 is accepted and 3 refused, so a single share of 5
             // is paid for each coin.
             w.onLine(kLineSetA[4], {0x4, 0x4, 0x4, 0x200, B});
         },
         {1, 5, 3},
         5 * 2,
         0,
         5 * 2,
         4},
        {4008,
         "five 0x4, every stage",
         [](window& w) {
             // Four accepted stages are worth five shares, because the last one counts twice: 200
             // * 5 * 2 = 2000.
             w.onLine(kLineSetA[1], {0x4, 0x4, 0x4, 0x4, 0x4});
         },
         {1, 5, 4, 4, 5},
         200 * 5 * 2,
         0,
         200 * 5 * 2,
         1},
        {4008,
         "0x4 on reels 0-3 then 0x200",
         [](window& w) {
             // The last stage word is 3 instead of 5, so the double share is lost and three
             // remain: 40 * 3 * 2 = 240.
             w.onLine(kLineSetA[0], {0x4, 0x4, 0x4, 0x4, 0x200});
         },
         {1, 5, 4, 4, 3},
         40 * 3 * 2,
         0,
         40 * 3 * 2,
         0},
        {4008, "no trigger leaves the line at -1", [](window&) {}, {1}, 0, 0, 0, -1},
        {4008,
         "board on reels 0, 2, 4",
         [](window& w) { w.stop[0] = w.above[2] = w.below[4] = 0x20; },
         {40},
         50 * t,
         50 * t,
         0,
         -1},
        {4009,
         "three 0x4 on a line paying nothing, every stage",
         [](window& w) {
             // On this machine the stage words are words 7-10, here 9, 4, 5 and 8; the seven
             // before them are filler for this prize.
             w.onLine(kLineSetA[2], {0x4, 0x4, 0x4, B, B});
         },
         {1, 1, 1, 1, 1, 1, 1, 9, 4, 5, 8},
         15 * 5 * 2,
         0,
         15 * 5 * 2,
         2},
        {4009,
         "four 0x4, stage 2 refused",
         [](window& w) {
             // Only word 9 differs from the case above, 4 instead of 5. Word 10 would still pass,
             // but the refusal has ended the stages, so two shares are paid: 75 * 2 * 2 = 300.
             w.onLine(kLineSetA[2], {0x4, 0x4, 0x4, 0x4, B});
         },
         {1, 1, 1, 1, 1, 1, 1, 9, 4, 4, 8},
         75 * 2 * 2,
         0,
         75 * 2 * 2,
         2},
        {4009,
         "three scatters, two picks",
         [](window& w) { w.stop[0] = w.stop[2] = w.stop[4] = 0x2; },
         {24, 84, 85, 95},
         15 * t,
         15 * t,
         0,
         77},
        {4010,
         "second table, all words odd",
         [](window& w) {
             // Each odd word doubles the prize, so five of them multiply it by 32: 25 * 2 * 32 =
             // 1600.
             w.onLine(kLineSetA[3], {0x200, 0x200, 0x200, B, B});
         },
         {1, 3, 5, 7, 9},
         25 * 2 * 32,
         0,
         25 * 2 * 32,
         3},
        {4010,
         "second table, word 0 even",
         [](window& w) {
             // An even first word ends the doubling at once; the odd words after it no longer
             // count.
             w.onLine(kLineSetA[3], {0x200, 0x200, 0x200, B, B});
         },
         {2, 3, 5, 7, 9},
         25 * 2,
         0,
         25 * 2,
         3},
        {4010,
         "a paying line keeps its pay and wins no prize",
         [](window& w) {
             // The words are the ones that gave 32 times the prize above, so any prize drawn here
             // by mistake would show in the pay.
             w.onLine(kLineSetA[0], {0x1, 0x1, 0x1, 0x200, 0x200});
         },
         {1, 3, 5, 7, 9},
         25 * 2,
         0,
         0,
         77},
        {4010,
         "four scatters",
         [](window& w) { w.above[0] = w.above[1] = w.below[2] = w.above[4] = 0x20; },
         {2},
         40 * t,
         40 * t,
         0,
         77},
        {4019,
         "three trigger symbols on a line",
         [](window& w) {
             // Different trigger symbols count together: 0x20, 0x40 and 0x80 make a run of three.
             w.onLine(kLineSetA[7], {0x20, 0x40, 0x80, B, B});
         },
         {6},
         4 * 2,
         0,
         4 * 2,
         7},
        {4019,
         "four",
         [](window& w) {
             w.onLine(kLineSetA[7], {0x20, 0x40, 0x80, 0x100, B});
         },
         {5},
         30 * 2,
         0,
         30 * 2,
         7},
        {4019,
         "five, and three scatters",
         [](window& w) {
             w.onLine(kLineSetA[0], {0x100, 0x100, 0x100, 0x100, 0x40});
             w.above[0] = w.above[1] = w.above[2] = 0x1;
         },
         {4},
         250 * 2 + 5 * t,
         5 * t,
         250 * 2,
         0},
    };
    for (const spinCase& c : cases)
        check(c);
}

// Checks what the player is shown, not only the amounts: the separate stages, the rows of the
// trigger line, the board and the picks.
TEST(LineTrigger, StagesRowsAndBoardsAreShown)
{
    std::unique_ptr<video2Machine> zophra = machineOf(4008);
    shownMachine shown(*zophra);
    clearSpin();
    window w;
    w.onLine(kLineSetA[3], {0x4, 0x4, 0x4, 0x4, 0x4});
    w.stop[0] = w.stop[2] = w.stop[4] = 0x20; // line 3 reads row 1 on reel 0, row 0 on reel 1
    shown.spin(w, 1, 9, {20, 5, 4, 4, 5});
    // Each entry is one stage's share; together they make 1000, which is the 200 * 5 of a full run
    // at 1 coin.
    const int32_t stages[4] = {200, 200, 200, 400};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(g_spin.onScrItem[k], stages[k]) << k;
    const int32_t rows[5] = {1, 0, 2, 0, 1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial2[r], rows[r]) << r;
    EXPECT_EQ(g_spin.randph1, 0);
    const uint8_t row0[13] = {6, 1, 21, 3, 32, 3, 43, 2, 45, 5, 29, 4, 50};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(g_spin.beewaspInfo[i], row0[i]) << i;

    std::unique_ptr<video2Machine> tworbl = machineOf(4010);
    shownMachine doubled(*tworbl);
    // With first = 1 the words 1 and 3 double twice and 4 stops, giving 25 * 2 * 2 = 100. With
    // first = 2 nothing doubles and 25 stays.
    for (int32_t first : {1, 2}) {
        clearSpin();
        window d;
        d.onLine(kLineSetA[0], {0x80, 0x80, 0x80, 0x80, B});
        doubled.spin(d, 1, 9, {first, 3, 4, 7, 9});
        // An entry of 2 is a doubling that was won. The odd words 7 and 9 come after the stop and
        // must show as 0.
        const int32_t shownItems[2][5] = {{2, 2, 0, 0, 0}, {0, 0, 0, 0, 0}};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(g_spin.onScrItem[k], shownItems[first - 1][k]) << first << " " << k;
        EXPECT_EQ(g_spin.randph2, 25);
        EXPECT_EQ(g_spin.randph1, 4);
        EXPECT_EQ(g_spin.nFeature2, first == 1 ? 100 : 25);
        EXPECT_EQ(g_spin.posSpecial2[3], 0);
        // Reel 4 is outside the run of four, so it has no row.
        EXPECT_EQ(g_spin.posSpecial2[4], -1);
    }

    std::unique_ptr<video2Machine> uxa = machineOf(4009);
    shownMachine picks(*uxa);
    struct Case {
        int32_t word0, picks;
    } cases[] = {{24, 4}, {25, 5}, {74, 5}, {175, 6}};
    // With five scatters, word 0 sets the number of picks: 24 is still 4, while 25 is already 5.
    for (const Case& c : cases) {
        clearSpin();
        window s;
        for (uint32_t& v : s.below)
            v = 0x2;
        picks.spin(s, 1, 9, {c.word0, 4, 5, 14, 15, 104, 115});
        EXPECT_EQ(g_spin.randph1, c.picks) << c.word0;
        // The prizes belong to words 1-6. The word 104 pays 5 like 4, and 115 pays 25 like 15.
        // Four picks sum to 50, so 450 at 9 coins.
        const int32_t prizes[6] = {5, 10, 10, 25, 5, 25};
        int32_t sum = 0;
        for (int k = 0; k < c.picks; ++k)
            sum += prizes[k];
        EXPECT_EQ(g_spin.nFeature1, sum * 9) << c.word0;
    }
}

// The flag marks a machine's own top row and not an amount: 800 sets it on 4010. The awards are
// given for one coin, and the spin bets 2 on the line.
TEST(LineTrigger, TopAwards)
{
    struct Case {
        uint32_t id, symbol;
        int32_t top;
    } cases[] = {{4008, 0x100, 7500}, {4009, 0x10, 5000}, {4010, 0x40, 800}, {4019, 0x2, 2000}};
    for (const Case& c : cases) {
        ASSERT_TRUE(spinPlaced(c.id, fiveOnLineZero(c.symbol), {1, 1, 1, 1, 1}));
        EXPECT_EQ(g_spin.g_linewon[0], c.top * 2) << c.id;
        EXPECT_EQ(g_spin.bHighestPay, 1) << c.id;
    }
}

} // namespace

} // namespace lineTrigger_test_unit
