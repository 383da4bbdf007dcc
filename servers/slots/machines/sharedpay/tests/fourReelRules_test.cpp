// Pay routines of 3027, 3029-3032, 3036 and 3045 on whole windows: the
// fourth reel that changes a win, counts over four reels, the line switch of
// reel 0, five lines with middle multipliers and the two-way tables.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace fourReelRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;

// Rows hold a whole window because these machines look beyond the centre row or at a fourth reel.
// Elements left out of a braced list become 0, so {} is a fully blank row and a three-reel machine
// can give three words.
struct Case {
    const char* what;
    void (*routine)(SpinContext&);
    uint32_t centre[4], above[4], below[4]; // reels 0-3; 0 stands for the blank
    // On 3036 `coins` is the number of lines played: 0 pays nothing, and 7 pays the same 4010 as
    // 5.
    int32_t coins, respin;
    int32_t pay, top, respinAfter;
};

const Case kCases[] = {
    // 3029-3031: the fourth reel only on a win at three coins.
    {"3029 times ten", PayoutSPLURV, {8, 8, 8, 0x400}, {}, {}, 3, 77, 2000, 0, 0},
    {"3029 respins", PayoutSPLURV, {8, 8, 8, 0x80}, {}, {}, 3, 77, 200, 0, 3},
    {"3029 respins 78", PayoutSPLURV, {8, 8, 8, 0x80}, {}, {}, 3, 178, 200, 0, 4},
    {"3029 two coins", PayoutSPLURV, {8, 8, 8, 0x80}, {}, {}, 2, 77, 200, 0, 0},
    {"3029 no win", PayoutSPLURV, {8, 0, 8, 0x400}, {}, {}, 3, 77, 0, 0, 0},
    {"3029 top with respins", PayoutSPLURV, {0x10, 0x10, 0x10, 0x80}, {}, {}, 3, 5, 1000, 0, 1},
    {"3029 top", PayoutSPLURV, {0x10, 0x10, 0x10, 0}, {}, {}, 3, 5, 1000, 1, 0},
    {"3029 plus 10", PayoutSPLURV, {1, 2, 1, 0x20}, {}, {}, 3, 5, 20, 0, 0},
    {"3030 top times", PayoutPNSPLRV, {0x10, 0x10, 0x10, 0x400}, {}, {}, 3, 5, 10000, 1, 0},
    {"3030 top 0x80", PayoutPNSPLRV, {0x10, 0x10, 0x10, 0x80}, {}, {}, 3, 5, 2000, 1, 0},
    {"3030 respins 90", PayoutPNSPLRV, {8, 8, 8, 0x80}, {}, {}, 3, 90, 200, 0, 3},
    {"3030 times nine", PayoutPNSPLRV, {8, 8, 8, 0x400}, {}, {}, 3, 90, 1800, 0, 0},
    {"3031 plus 500", PayoutDKSPLRV, {1, 1, 1, 0x40}, {}, {}, 3, 5, 520, 0, 0},
    {"3031 respins 93", PayoutDKSPLRV, {4, 4, 4, 0x80}, {}, {}, 3, 93, 100, 0, 3},
    {"3031 top times", PayoutDKSPLRV, {0x10, 0x10, 0x10, 0x400}, {}, {}, 3, 5, 25000, 1, 0},
    // 3027: counts by equality over four reels.
    {"3027 three 0x10 and 0x08", PayoutKWIB74, {0x10, 0x10, 0x10, 8}, {}, {}, 3, 0, 1000, 0, 0},
    {"3027 one coin", PayoutKWIB74, {0x10, 0x10, 0x10, 8}, {}, {}, 1, 0, 0, 0, 0},
    {"3027 mixed small", PayoutKWIB74, {1, 2, 4, 1}, {}, {}, 1, 0, 8, 0, 0},
    {"3027 mixed small three coins", PayoutKWIB74, {1, 2, 4, 1}, {}, {}, 3, 0, 8, 0, 0},
    {"3027 top", PayoutKWIB74, {0x10, 0x10, 0x10, 0x10}, {}, {}, 3, 0, 4000, 1, 0},
    {"3027 top one coin", PayoutKWIB74, {0x10, 0x10, 0x10, 0x10}, {}, {}, 1, 0, 0, 0, 0},
    {"3027 anywhere", PayoutKWIB74, {4, 0, 4, 4}, {}, {}, 2, 0, 50, 0, 0},
    // 3032: reel 0 switches the rows below and above on.
    {"3032 top", PayoutNLUNT, {0, 0x40, 0x40, 0x40}, {}, {}, 2, 0, 5000, 1, 0},
    {"3032 top above, switched off", PayoutNLUNT, {1, 0, 0, 0}, {0, 0x40, 0x40, 0x40}, {}, 2, 0, 0, 0, 0},
    {"3032 top above, switched on", PayoutNLUNT, {0, 0, 0, 0}, {1, 0x40, 0x40, 0x40}, {}, 1, 0, 2000, 1, 0},
    {"3032 two lines add", PayoutNLUNT, {0, 2, 2, 2}, {}, {1, 0x40, 2, 4}, 2, 0, 20 + 20, 0, 0},
    // 3036: played lines; multipliers in the middle.
    {"3036 top on line 5", PayoutBRLUNTS, {0, 0x100, 0}, {0, 0, 0x20}, {0x20, 0, 0}, 5, 0, 4010, 1, 0},
    {"3036 same words on line 4", PayoutBRLUNTS, {0, 0x100, 0}, {0x20, 0, 0}, {0, 0, 0x20}, 5, 0, 2010, 1, 0},
    {"3036 lone 0x80", PayoutBRLUNTS, {0, 0x80, 0}, {}, {}, 1, 0, 3, 0, 0},
    {"3036 no lines", PayoutBRLUNTS, {0x20, 0x100, 0x20}, {}, {}, 0, 0, 0, 0, 0},
    {"3036 seven lines as five", PayoutBRLUNTS, {0, 0x100, 0}, {0, 0, 0x20}, {0x20, 0, 0}, 7, 0, 4010, 1, 0},
    {"3036 line 1 multiplied", PayoutBRLUNTS, {8, 0x80, 8}, {}, {}, 1, 0, 120, 0, 0},
    // 3045: the left pair, the right pair from two coins, the line at three.
    {"3045 one coin", PayoutVIMKWAP, {0x40, 0x40, 0x40}, {}, {}, 1, 0, 200, 0, 0},
    {"3045 two coins", PayoutVIMKWAP, {0x40, 0x40, 0x40}, {}, {}, 2, 0, 400, 0, 0},
    {"3045 three coins", PayoutVIMKWAP, {0x40, 0x40, 0x40}, {}, {}, 3, 0, 4000, 1, 0},
    {"3045 three cherries", PayoutVIMKWAP, {1, 1, 1}, {}, {}, 3, 0, 30, 0, 0},
    {"3045 cherry on reel 2", PayoutVIMKWAP, {0, 0, 1}, {}, {}, 3, 0, 3, 0, 0},
    {"3045 cherry on reel 2 one coin", PayoutVIMKWAP, {0, 0, 1}, {}, {}, 1, 0, 0, 0, 0},
};

// Turns the zeros of a case into the blank symbol B while copying, which keeps the table short. A
// routine therefore never sees a raw 0 on reels 0 to 3.
void fill(const Case& c)
{
    // Comes first because the loops write only four of the five slots in each row, and because
    // clearing later could wipe the window just laid.
    clearSpin();
    // This order is the row order of RR: centre at 0, above at 5, below at 10. Swapping two
    // entries would turn a rising line into another one.
    const uint32_t* rows[3] = {c.centre, c.above, c.below};
    // The step between rows is 5 although only four reels are filled, so reel 3 of the row above
    // lands at 1 * 5 + 3 = 8.
    for (int row = 0; row < 3; ++row)
        for (int r = 0; r < 4; ++r)
            g_spin.RR[row * 5 + r] = int32_t(rows[row][r] ? rows[row][r] : B);
}

TEST(FourReelRules, EdgeAndTopRows)
{
    for (const Case& c : kCases) {
        // Has to precede the coins and the word, since it clears g_spin.
        fill(c);
        g_spin.played = c.coins;
        g_spin.nRespin = c.respin;
        c.routine(g_spin);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        // Not implied by the pay: on 3029 three 0x10 pay 1000 with or without 0x80 on reel 3, but
        // the flag is expected only without it.
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.what;
        // The word must be replaced even when no respins are won: at two coins the 77 has to
        // become 0, or it would be read as 77 respins.
        EXPECT_EQ(g_spin.nRespin, c.respinAfter) << c.what;
    }
}

} // namespace

} // namespace fourReelRules_test_unit
