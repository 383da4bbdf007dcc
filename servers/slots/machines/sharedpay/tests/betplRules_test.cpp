// Pay routines of the single-line machines whose coins come in betpl
// (3010, 3011, 3014, 3019, 3020, 3022-3024), called as their evaluation
// calls them. `played` is left at a stale 3 from another machine, which no
// routine here may read.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace betplRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;

struct Case {
    const char* what;
    void (*routine)(SpinContext&);
    uint32_t s0, s1, s2;
    int32_t coins;
    int32_t feature1; // stored in nFeature1 before the routine
    int32_t pay, top;
    int32_t feature1After, feature2After;
};

const Case kCases[] = {
    // 3010: the top rows pay at three coins only, yet end the judgement.
    {"3010 top two coins", PayoutNZTRIV, 0x20, 0x20, 0x20, 2, 0, 0, 1, 0, 0},
    {"3010 top", PayoutNZTRIV, 0x20, 0x20, 0x20, 3, 0, 10000, 1, 0, 0},
    {"3010 sevens two coins", PayoutNZTRIV, 0x08, 0x08, 0x08, 2, 0, 0, 0, 0, 0},
    {"3010 any bar three coins", PayoutNZTRIV, 0x08, 0x10, 0x20, 3, 0, 100, 0, 0, 0},
    {"3010 0x04 two coins", PayoutNZTRIV, 0x04, 0x04, 0x04, 2, 0, 120, 0, 0, 0},
    {"3010 0x04 three coins", PayoutNZTRIV, 0x04, 0x04, 0x04, 3, 0, 120, 0, 0, 0},
    {"3010 blanks", PayoutNZTRIV, B, B, B, 3, 0, 2, 0, 0, 0},
    {"3010 mixed small", PayoutNZTRIV, 0x01, 0x02, 0x04, 1, 0, 10, 0, 0, 0},
    // 3011: W doubles per wild on reels 0 and 1.
    {"3011 wild wild 0x10 three coins", PayoutNZPO, 0x08, 0x08, 0x10, 3, 0, 10000, 1, 0, 0},
    {"3011 wild wild 0x10 two coins", PayoutNZPO, 0x08, 0x08, 0x10, 2, 0, 4800, 1, 0, 0},
    {"3011 wild blank blank", PayoutNZPO, 0x08, B, B, 3, 0, 3, 0, 0, 0},
    {"3011 blank wild blank", PayoutNZPO, B, 0x08, B, 2, 0, 2, 0, 0, 0},
    {"3011 two wilds beside a blank", PayoutNZPO, 0x08, 0x08, B, 2, 0, 6, 0, 0, 0},
    {"3011 wild 0x04 0x04", PayoutNZPO, 0x08, 0x04, 0x04, 3, 0, 480, 0, 0, 0},
    // 3014: two 0x20 draw the bonus level at three coins only.
    {"3014 bonus 29", PayoutQFRIM, 0x20, B, 0x20, 3, 29, 150, 0, 9, 3},
    {"3014 bonus 5", PayoutQFRIM, 0x20, 0x20, 0x01, 3, 15, 50, 0, 5, 1},
    {"3014 bonus 6", PayoutQFRIM, 0x20, 0x20, 0x01, 3, 6, 100, 0, 6, 2},
    {"3014 two coins", PayoutQFRIM, 0x20, B, 0x20, 2, 29, 30, 0, 29, 0},
    {"3014 top", PayoutQFRIM, 0x20, 0x20, 0x20, 3, 29, 2400, 1, 29, 0},
    {"3014 one 0x20", PayoutQFRIM, B, 0x20, B, 2, 29, 10, 0, 29, 0},
    // 3019: the top rows exist only at two coins.
    {"3019 top one coin", PayoutQSPUNDO, 0x40, 0x40, 0x40, 1, 0, 0, 0, 0, 0},
    {"3019 top", PayoutQSPUNDO, 0x40, 0x40, 0x40, 2, 0, 1000, 1, 0, 0},
    {"3019 0x04 one coin", PayoutQSPUNDO, 0x04, 0x04, 0x04, 1, 0, 60, 0, 0, 0},
    {"3019 0x04 two coins", PayoutQSPUNDO, 0x04, 0x04, 0x04, 2, 0, 60, 0, 0, 0},
    {"3019 blanks", PayoutQSPUNDO, B, B, B, 1, 0, 2, 0, 0, 0},
    // 3020: masks admit 0x01 or the word of their own reel.
    {"3020 ordered words", PayoutQTWEMBIS, 0x20, 0x10, 0x08, 3, 0, 60, 0, 0, 0},
    {"3020 reel 0 only", PayoutQTWEMBIS, 0x20, 0x02, 0x04, 2, 0, 2, 0, 0, 0},
    {"3020 top", PayoutQTWEMBIS, 0x01, 0x01, 0x01, 3, 0, 10000, 1, 0, 0},
    {"3020 top two coins", PayoutQTWEMBIS, 0x01, 0x01, 0x01, 2, 0, 5000, 1, 0, 0},
    {"3020 top one coin", PayoutQTWEMBIS, 0x01, 0x01, 0x01, 1, 0, 1000, 1, 0, 0},
    // 3022: ordered combinations.
    {"3022 top", PayoutKLEFKIN, 0x20, 0x10, 0x08, 2, 0, 800, 1, 0, 0},
    {"3022 reversed", PayoutKLEFKIN, 0x08, 0x10, 0x20, 2, 0, 160, 0, 0, 0},
    {"3022 nb", PayoutKLEFKIN, 0x01, 0x20, 0x02, 1, 0, 2, 0, 0, 0},
    // 3023.
    {"3023 top", PayoutPKWIB7, 0x01, 0x01, 0x01, 3, 0, 2500, 1, 0, 0},
    {"3023 0x02 two coins", PayoutPKWIB7, 0x02, 0x02, 0x02, 2, 0, 200, 0, 0, 0},
    // 3024: a lone 0x01 pays at either end only.
    {"3024 0x01 on reel 1", PayoutBLIMT, 0x02, 0x01, 0x04, 3, 0, 0, 0, 0, 0},
    {"3024 0x01 on reel 0", PayoutBLIMT, 0x01, 0x02, 0x04, 3, 0, 6, 0, 0, 0},
    {"3024 0x01 on reel 2", PayoutBLIMT, 0x08, 0x02, 0x01, 1, 0, 2, 0, 0, 0},
    {"3024 0x10 0x08 0x08", PayoutBLIMT, 0x10, 0x08, 0x08, 2, 0, 36, 0, 0, 0},
    {"3024 top", PayoutBLIMT, 0x20, 0x20, 0x20, 3, 0, 1000, 1, 0, 0},
};

TEST(BetplRules, EdgeAndTopRows)
{
    for (const Case& c : kCases) {
        showCentre(c.s0, c.s1, c.s2, 3); // `played` as another machine left it
        g_spin.betpl = c.coins;
        g_spin.nFeature1 = c.feature1;
        c.routine(g_spin);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.feature1After) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.feature2After) << c.what;
    }
}

} // namespace

} // namespace betplRules_test_unit
