// The scatter-prize machines: percentage-band picks, and the plain lines
// with their top award.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "scatterPrize.h"
#include "v2Kit.h"

namespace scatterPrize_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

class Qspav : public ::testing::Test {
protected:
    void SetUp() override { clearSpin(); }
    scatterPrizeMachine m{*findScatterPrizeRules(4013)};
    shownMachine shown{m};
};

// One word per scatter is taken modulo 100 and looked up in bands that depend on the scatter
// count. With three scatters 184 becomes 84 and gives 5, 85 gives 10 and 95 gives 25; with four
// the bands change at 17 and 56, with five at 5 and 15.
TEST_F(Qspav, PicksByCountAndPercentage)
{
    struct Case {
        int reels;
        std::initializer_list<int32_t> words;
        int32_t items[5];
    } cases[] = {
        {3, {184, 85, 95, 7, 8}, {5, 10, 25, 0, 0}},
        {4, {16, 17, 55, 56, 99}, {5, 10, 10, 25, 0}},
        {5, {4, 5, 14, 15, 300}, {5, 10, 10, 25, 5}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        for (int r = 0; r < c.reels; ++r)
            w.below[r] = 0x1;
        shown.spin(w, 2, 9, c.words);
        int32_t sum = 0;
        // Items past the scatter count must stay 0, so with three scatters the words 7 and 8 leave
        // no trace.
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(g_spin.onScrItem[k], c.items[k]) << c.reels << " " << k;
            sum += c.items[k];
        }
        // The prizes are summed and paid on the total bet of 2 coins times 9 lines: 5 + 10 + 25 =
        // 40 gives 40 * 18 = 720.
        EXPECT_EQ(g_spin.nFeature1, sum * 18) << c.reels;
        EXPECT_EQ(g_spin.nPay, sum * 18) << c.reels;
        // Rows are numbered 0 for stop, 1 for above and 2 for below, so a scatter on the bottom
        // row reads back as 2.
        EXPECT_EQ(g_spin.posSpecial[0], 2);
    }
}

// Below three scatters the words are still stored modulo 100, 250 as 50 and 301 as 1, but they are
// not turned into prizes.
TEST_F(Qspav, TwoScattersKeepTheWordsReducedAndPayNothing)
{
    window w;
    w.stop[0] = w.stop[4] = 0x1;
    shown.spin(w, 1, 9, {250, 301, 7});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.onScrItem[0], 50);
    EXPECT_EQ(g_spin.onScrItem[1], 1);
    EXPECT_EQ(g_spin.posSpecial[4], 0);
}

TEST_F(Qspav, TopAwardAndLines)
{
    window w;
    w.onLine(kLineSetA[8], {0x4, 0x4, 0x4, 0x4, 0x4});
    shown.spin(w, 2, 9);
    // Five of 0x4 pay 7000 a coin, here at 2 coins.
    EXPECT_EQ(g_spin.g_linewon[8], 14000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    EXPECT_EQ(g_spin.g_linewon[2], 14); // the bottom row starts with two of them
    EXPECT_EQ(g_spin.nPay, 14014);
    clearSpin();
    window mixed;
    mixed.onLine(kLineSetA[0], {0x10, 0x20, 0x40, B, B}); // any of 0x10, 0x20, 0x40
    shown.spin(mixed, 2, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 4);
    EXPECT_EQ(g_spin.bHighestPay, 0);
}

} // namespace

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Scatter windows at 2 coins on 9 lines (t = 18); state is reset before
// each case, and randph1 starts at 77 to show where it is left alone.
TEST(ScatterPrizes, EachMachinesScatterRule)
{
    constexpr int32_t t = 18;
    struct Case {
        uint32_t id;
        const char* what;
        void (*place)(window&);
        std::initializer_list<int32_t> words;
        // One of feature1 and feature2 carries the whole prize and the other stays 0. In the 4011
        // rows, feature1 takes the prize drawn with 0x20 and feature2 the straight one.
        int32_t feature1, feature2, randph1, pay;
    } cases[] = {
        {4014,
         "four scatters, word 0 = 4 (mod 5)",
         [](window& w) { w.below[0] = w.below[1] = w.below[2] = w.below[3] = 0x10; },
         {104},
         20 * 5 * t,
         0,
         5,
         20 * 5 * t},
        {4014, "no scatter still draws the factor", [](window&) {}, {7}, 0, 0, 3, 0},
        {4016,
         "five scatters, words 5, 4, 0 (mod 6)",
         [](window& w) {
             for (uint32_t& s : w.stop)
                 s = 0x40;
         },
         {5, 4, 6},
         205 * t,
         0,
         5,
         205 * t},
        {4016,
         "three scatters",
         [](window& w) { w.above[0] = w.above[2] = w.above[4] = 0x40; },
         {2},
         15 * t,
         0,
         3,
         15 * t},
        {4016, "two scatters", [](window& w) { w.above[0] = w.above[2] = 0x40; }, {2}, 0, 0, 0, 0},
        {4011,
         "0x20 on reel 0 and five bottle reels: the three-reel table",
         [](window& w) {
             w.above[0] = 0x20;
             for (uint32_t& s : w.stop)
                 s = 0x4;
         },
         {0, 1, 5},
         (4 + 5 + 10) * t,
         0,
         3,
         (4 + 5 + 10) * t},
        {4011,
         "0x20 on reel 0 and four bottle reels: the four-reel table",
         [](window& w) {
             w.below[0] = 0x20;
             w.stop[1] = w.stop[2] = w.above[3] = w.below[4] = 0x10;
         },
         {1, 2, 3},
         (35 + 40 + 45) * t,
         0,
         4,
         (35 + 40 + 45) * t},
        {4011,
         "five bottle reels without 0x20 pay straight",
         [](window& w) {
             for (uint32_t& s : w.stop)
                 s = 0x8;
         },
         {1, 2, 3},
         0,
         80 * t,
         77,
         80 * t},
        {4011,
         "four bottle reels without 0x20",
         [](window& w) { w.stop[0] = w.stop[1] = w.stop[3] = w.stop[4] = 0x4; },
         {1, 2, 3},
         0,
         15 * t,
         77,
         15 * t},
        {4015, "level 1", [](window& w) { w.stop[0] = w.stop[2] = w.stop[4] = 0x100; }, {109}, t, 0, 1, t},
        {4015, "level 2", [](window& w) { w.stop[0] = w.stop[2] = w.stop[4] = 0x100; }, {10}, 4 * t, 0, 2, 4 * t},
        {4015, "level 5", [](window& w) { w.stop[0] = w.stop[2] = w.stop[4] = 0x100; }, {90}, 25 * t, 0, 5, 25 * t},
        {4015,
         "reel 4 missing keeps word 0",
         [](window& w) { w.stop[0] = w.stop[2] = w.stop[3] = 0x100; },
         {90},
         0,
         0,
         90,
         0},
        {4020,
         "reels 0, 2, 4 with word 0 = 0 (mod 3)",
         [](window& w) { w.above[0] = w.stop[2] = w.below[4] = 0x1; },
         {3},
         50 * t,
         0,
         77,
         50 * t},
        {4020,
         "reels 0, 1, 2 count only 0 and 2",
         [](window& w) { w.stop[0] = w.stop[1] = w.stop[2] = 0x1; },
         {3},
         0,
         0,
         77,
         0},
        {4007,
         "a character below 2 ends the picks",
         [](window& w) { w.stop[1] = w.stop[2] = w.stop[3] = 0x20; },
         {60, 72, 99},
         5 * t,
         0,
         77,
         5 * t},
        {4007,
         "three picks",
         [](window& w) { w.stop[1] = w.above[2] = w.below[3] = 0x20; },
         {100, 5, 99},
         (100 + 75 + 3) * t,
         0,
         2,
         (100 + 75 + 3) * t},
        {4007,
         "reels 0, 1, 2 open nothing",
         [](window& w) { w.stop[0] = w.stop[1] = w.stop[2] = 0x20; },
         {0, 5, 99},
         0,
         0,
         77,
         0},
    };
    // Some traces: for 4014, 104 mod 5 + 1 gives the factor 5, so 20 * 5 * 18 = 1800. For 4011
    // with five bottle reels, words 0, 1 and 5 give 4, 5 and 10, so 19 * 18 = 342.
    for (const Case& c : cases) {
        // The hook presets randph1, so reading 77 back means the rule did not write it. A failed
        // spin stops the test here, since the checks below need its result.
        ASSERT_TRUE(spinPlaced(c.id, c.place, c.words, 2, 9, [] { g_spin.randph1 = 77; })) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.feature1) << c.id << ": " << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.feature2) << c.id << ": " << c.what;
        EXPECT_EQ(g_spin.randph1, c.randph1) << c.id << ": " << c.what;
        EXPECT_EQ(g_spin.nPay, c.pay) << c.id << ": " << c.what;
    }
}

TEST(ScatterPrizes, PicksAndBottlesShowTheirValues)
{
    std::unique_ptr<video2Machine> webrol = machineOf(4007);
    shownMachine shown(*webrol);
    clearSpin();
    window w;
    w.stop[1] = w.stop[2] = w.stop[3] = 0x20;
    shown.spin(w, 1, 9, {100, 5, 99});
    // Each pick fills two items, the prize first: 100, 75 and 3 add up to the 178 that the
    // three-pick case above pays per unit of total bet.
    const int32_t items[6] = {100, 9, 75, 8, 3, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(g_spin.onScrItem[k], items[k]) << k;
    EXPECT_EQ(g_spin.compete[0], 0);
    // Reel 0 is not among the reels that open the picks, so its row stays -1, while reel 1 reports
    // its stop row as 0.
    EXPECT_EQ(g_spin.posSpecial[0], -1);
    EXPECT_EQ(g_spin.posSpecial[1], 0);

    std::unique_ptr<video2Machine> twub = machineOf(4011);
    shownMachine bottles(*twub);
    clearSpin();
    window b;
    b.above[0] = 0x20;
    b.below[0] = b.stop[1] = b.stop[2] = 0x4;
    // The words count modulo 6: 11 becomes 5 and shows 10, 6 becomes 0 and shows 4, and 5 shows
    // 10.
    bottles.spin(b, 1, 9, {11, 6, 5});
    EXPECT_EQ(g_spin.posSpecial[0], 1); // the 0x20 row replaces the bottle's
    EXPECT_EQ(g_spin.onScrItem[0], 10);
    EXPECT_EQ(g_spin.onScrItem[1], 4);
    EXPECT_EQ(g_spin.onScrItem[2], 10);
}

// Five of the top symbol on line 0 pay the top and flag it; line 0 is the
// only line that reads them.
TEST(ScatterPrizes, TopAwardOfEachMachine)
{
    struct Case {
        uint32_t id, symbol;
        // Pay for one coin on the line; at the 3 coins played below, 2500 becomes 7500.
        int32_t top;
    } cases[] = {{4007, 0x40, 2500},  {4011, 0x200, 4000}, {4014, 0x1, 5000}, {4015, 0x200, 5000},
                 {4016, 0x100, 5000}, {4018, 0x10, 5000},  {4020, 0x4, 4000}};
    for (const Case& c : cases) {
        std::unique_ptr<video2Machine> m = machineOf(c.id);
        // Asserted, not just expected, because the next line dereferences the machine.
        ASSERT_NE(m, nullptr) << c.id;
        shownMachine shown(*m);
        spinPlaced(shown, fiveOnLineZero(c.symbol), {1, 1, 1, 1, 1}, 3);
        EXPECT_EQ(g_spin.g_linewon[0], c.top * 3) << c.id;
        EXPECT_EQ(g_spin.nPay, c.top * 3) << c.id;
        EXPECT_EQ(g_spin.bHighestPay, 1) << c.id;
        // Reel 4 is left out, so a run of four must read 0 in the flag that the spin before it set
        // to 1.
        spinPlaced(
            shown, [&c](window& four) { std::fill(four.stop, four.stop + 4, c.symbol); }, {1, 1, 1, 1, 1}, 3);
        EXPECT_EQ(g_spin.bHighestPay, 0) << c.id;
    }
}

} // namespace

} // namespace scatterPrize_test_unit
