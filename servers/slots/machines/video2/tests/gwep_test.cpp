// Machine 8003: coded lines with the wild of three symbol groups on reels 1,
// 3 and 5, the chip scatter paying only a run of three or more adjacent
// reels, and the waitress's picks of two kinds from all three count tables.
#include <gtest/gtest.h>

#include "gwepMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace gwep_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Gwep = shownTest<mchGWEP>;

// The chip pay is a multiple of the total bet: 3 coins on 9 lines make 27, so four adjacent reels
// pay 10 * 27 = 270.
TEST_F(Gwep, ChipsPayTheFirstRunOfThreeOrMoreAdjacentReels)
{
    // Without a run the rows still name each chip shown, as for reels 1, 2, 4 and 5. Once a run
    // exists, a chip outside it goes back to -1, which is why reel 1 is dropped when reels 3-5
    // form the run.
    struct Case {
        const char* what;
        int reels; // bit r: reel r shows 0x200
        int32_t times, run;
        int32_t rows[5];
    } cases[] = {
        {"reels 1, 2, 4, 5: no run", 0x1B, 0, 0, {0, 1, -1, 1, 0}},
        {"reels 2-5", 0x1E, 10, 4, {-1, 1, 2, 1, 0}},
        {"reels 1, 3-5: reel 1 leaves the run", 0x1D, 2, 3, {-1, -1, 2, 1, 0}},
        {"all five", 0x1F, 20, 5, {0, 1, 2, 1, 0}},
        {"reels 1-3", 0x07, 2, 3, {0, 1, 2, -1, -1}},
        {"two reels", 0x03, 0, 0, {0, 1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        const int rowOf[5] = {0, 1, 2, 1, 0};
        for (int r = 0; r < 5; ++r) {
            if (!(c.reels & (1 << r)))
                continue;
            // Row numbers in the results follow this order: 0 is stop, 1 is above, 2 is below.
            uint32_t* row = rowOf[r] == 0 ? w.stop : rowOf[r] == 1 ? w.above : w.below;
            row[r] = mchGWEP::kChips;
        }
        shown.spin(w, 3, 9);
        EXPECT_EQ(g_spin.nFeature3, c.times * 27) << c.what;
        EXPECT_EQ(g_spin.nPay, c.times * 27) << c.what;
        // The run length is checked only when a run is expected; the no-run cases make no claim
        // about compete[0].
        if (c.run) {
            EXPECT_EQ(g_spin.compete[0], c.run) << c.what;
        }
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial2[r], c.rows[r]) << c.what << " reel " << r;
    }
}

// Word 0 mod 3 picks the count table, word 1 its row, words 2-11 the picks.
TEST_F(Gwep, PickBonusValuesEachKindFromItsTable)
{
    // Kind A takes its picks first and kind B the words after them. With one of each, 50 is worth
    // 4 to kind A and 53 is worth 30 to kind B. In the last case 141 gives 10 but 142 and 143 give
    // 2 again, as 0 does.
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t a, b, total;
    } cases[] = {
        {"first table, one of each", {0, 100, 50, 53}, 1, 1, 4 + 30},
        {"second table, one and three", {1, 274, 0, 0, 36, 56}, 1, 3, 2 + 7 + 15 + 40},
        {"third table, the last row: five and five",
         {2, 436, 0, 25, 100, 115, 141, 0, 18, 36, 46, 56},
         5,
         5,
         2 + 3 + 6 + 7 + 10 + 7 + 10 + 15 + 20 + 40},
        {"third table, ten of kind A",
         {5, 433, 24, 49, 74, 99, 114, 129, 141, 142, 143, 0},
         10,
         0,
         2 + 3 + 4 + 5 + 6 + 7 + 10 + 2 + 2 + 2},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.stop[0] = w.above[1] = w.below[2] = mchGWEP::kWaitress;
        shown.spin(w, 1, 4, c.words);
        EXPECT_EQ(g_spin.onScrItem[0], c.a) << c.what;
        EXPECT_EQ(g_spin.onScrItem[1], c.b) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.total * 4) << c.what;
        EXPECT_EQ(g_spin.nPay, c.total * 4) << c.what;
        const int32_t posRows[5] = {0, 1, 2, -1, -1};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], posRows[r]) << c.what;
    }
}

// Three waitresses are not enough: with reel index 1 empty, the ones on 0, 2 and 3 win nothing.
TEST_F(Gwep, PickBonusNeedsAllOfReelsOneToThree)
{
    window w;
    w.stop[0] = w.stop[2] = w.stop[3] = mchGWEP::kWaitress;
    shown.spin(w, 1, 9, {2, 436});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nPay, 0);
    // The count was not written: the entry equals word 0, while a bonus played with these words
    // would have left 5 here.
    EXPECT_EQ(g_spin.onScrItem[0], 2);
}

} // namespace

} // namespace gwep_test_unit
