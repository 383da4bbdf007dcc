// Pay routines of the feature and progressive machines 2001-2009, 2014 and
// 2015, called as the machine's evaluation calls them: RR holds the centre
// row, `played` the coins and nRespin / nFeature1 the first pre-drawn word.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace featureRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;

struct Case {
    const char* what;
    void (*routine)(SpinContext&);
    uint32_t s0, s1, s2;
    int32_t coins;
    int32_t word; // stored in the global the routine reads (-1: left at 0)
    int32_t SpinContext::*global;
    int32_t pay, top, jackpot;
    int32_t count; // the global after the routine
};

void run(const Case& c)
{
    showCentre(c.s0, c.s1, c.s2, c.coins);
    if (c.global && c.word >= 0)
        g_spin.*c.global = c.word;
    c.routine(g_spin);
}

const Case kCases[] = {
    // 2001: the jackpot at two coins, 5000 at one, nothing (but TOP) at three.
    {"2001 jackpot", PayoutZKMOLT, 0x20, 0x20, 0x20, 2, -1, nullptr, 0, 1, 1, 0},
    {"2001 one coin", PayoutZKMOLT, 0x20, 0x20, 0x20, 1, -1, nullptr, 5000, 1, 0, 0},
    {"2001 three coins", PayoutZKMOLT, 0x20, 0x20, 0x20, 3, -1, nullptr, 0, 1, 0, 0},
    {"2001 any bars", PayoutZKMOLT, 0x04, 0x10, 0x08, 2, -1, nullptr, 40, 0, 0, 0},
    {"2001 nb", PayoutZKMOLT, 0x01, 0x20, 0x02, 2, -1, nullptr, 4, 0, 0, 0},
    {"2001 blank", PayoutZKMOLT, 0x01, B, 0x02, 2, -1, nullptr, 0, 0, 0, 0},
    // 2002: the bonus row draws only at three coins; 9300 is not below 9300.
    {"2002 bonus", PayoutZKSNUD, 0x40, 0x40, 0x40, 3, 29300, &SpinContext::nRespin, 20, 0, 0, 4},
    {"2002 bonus two coins", PayoutZKSNUD, 0x40, 0x40, 0x40, 2, 29300, &SpinContext::nRespin, 0, 0, 0, 0},
    {"2002 positions", PayoutZKSNUD, 0x01, 0x02, 0x04, 3, 5, &SpinContext::nRespin, 60, 0, 0, 0},
    {"2002 blank first", PayoutZKSNUD, B, 0x02, 0x04, 3, 5, &SpinContext::nRespin, 10, 0, 0, 0},
    {"2002 jackpot", PayoutZKSNUD, 0x80, 0x80, 0x80, 3, 5, &SpinContext::nRespin, 0, 1, 1, 0},
    {"2002 top below max", PayoutZKSNUD, 0x80, 0x80, 0x80, 2, 5, &SpinContext::nRespin, 10000, 1, 0, 0},
    // 2003: two wilds of either kind make W = 8.
    {"2003 wilds", PayoutZKGRONF, 0x40, 0x20, 0x40, 2, -1, nullptr, 5000, 0, 0, 0},
    {"2003 jackpot", PayoutZKGRONF, 0x40, 0x40, 0x40, 3, -1, nullptr, 0, 1, 1, 0},
    {"2003 wild sevens", PayoutZKGRONF, 0x08, 0x20, 0x08, 3, -1, nullptr, 600, 0, 0, 0},
    // 2004: the five-coin form.
    {"2004 bonus", PayoutZKRU, 0x40, 0x40, 0x40, 5, 9901, &SpinContext::nRespin, 20, 0, 0, 9},
    {"2004 bonus four coins", PayoutZKRU, 0x40, 0x40, 0x40, 4, 9901, &SpinContext::nRespin, 0, 0, 0, 0},
    {"2004 positions", PayoutZKRU, 0x01, 0x02, 0x04, 5, 1, &SpinContext::nRespin, 120, 0, 0, 0},
    {"2004 jackpot", PayoutZKRU, 0x80, 0x80, 0x80, 5, 1, &SpinContext::nRespin, 0, 1, 1, 0},
    // 2005: one 0x30-class word holds by the single-word row (P x 2).
    {"2005 one word 7799", PayoutZKWELTA, 0x10, B, B, 2, 7799, &SpinContext::nRespin, 4, 0, 0, 0},
    {"2005 one word 7800", PayoutZKWELTA, 0x10, B, B, 2, 7800, &SpinContext::nRespin, 4, 0, 0, 1},
    {"2005 nothing", PayoutZKWELTA, 0x01, B, 0x02, 2, 9999, &SpinContext::nRespin, 0, 0, 0, 0},
    {"2005 jackpot", PayoutZKWELTA, 0x20, 0x20, 0x20, 2, 9999, &SpinContext::nRespin, 0, 1, 1, 0},
    {"2005 top one coin", PayoutZKWELTA, 0x20, 0x20, 0x20, 1, 9999, &SpinContext::nRespin, 5000, 1, 0, 0},
    // 2006, 2008, 2009: their own bonus rows and draws.
    {"2006 bonus", PayoutPLUV, 0x40, 0x40, 0x40, 3, 600 + 380, &SpinContext::nRespin, 20, 0, 0, 2},
    {"2006 top", PayoutPLUV, 0x10, 0x10, 0x10, 3, 5, &SpinContext::nRespin, 4000, 1, 0, 0},
    {"2008 bonus", PayoutGRUX, 0x40, 0x40, 0x40, 3, 5, &SpinContext::nRespin, 15, 0, 0, 0},
    {"2008 bonus 6", PayoutGRUX, 0x40, 0x40, 0x40, 3, 6, &SpinContext::nRespin, 15, 0, 0, 1},
    {"2008 top", PayoutGRUX, 0x10, 0x10, 0x10, 3, 5, &SpinContext::nRespin, 4000, 1, 0, 0},
    {"2009 bonus", PayoutTROMB, 0x40, 0x40, 0x40, 3, 5990, &SpinContext::nRespin, 30, 0, 0, 9},
    {"2009 top", PayoutTROMB, 0x10, 0x10, 0x10, 3, 5, &SpinContext::nRespin, 4000, 1, 0, 0},
    {"2009 bonus two coins", PayoutTROMB, 0x40, 0x40, 0x40, 2, 5990, &SpinContext::nRespin, 0, 0, 0, 0},
    // 2007: the prize draw at three coins pays and stores the same value.
    {"2007 prize two coins", PayoutVRAKOSH, 0x30, 0x30, 0x30, 2, 994, &SpinContext::nFeature1, 0, 0, 0, 0},
    {"2007 prize 994", PayoutVRAKOSH, 0x30, 0x30, 0x30, 3, 994, &SpinContext::nFeature1, 360, 0, 0, 360},
    {"2007 prize 995", PayoutVRAKOSH, 0x30, 0x30, 0x30, 3, 1995, &SpinContext::nFeature1, 500, 0, 0, 500},
    {"2007 top", PayoutVRAKOSH, 0x100, 0x100, 0x100, 3, 5, &SpinContext::nFeature1, 10000, 1, 0, 0},
    {"2007 three cherries", PayoutVRAKOSH, 0x01, 0x01, 0x01, 3, 5, &SpinContext::nFeature1, 20, 0, 0, 0},
    {"2007 wild sevens", PayoutVRAKOSH, 0x48, 0x40, 0x08, 3, 5, &SpinContext::nFeature1, 40 * 25, 0, 0, 0},
    // 2014: ten free spins at three coins only.
    {"2014 free spins", PayoutMORBEX, 0x100, 0x200, 0x100, 3, 77, &SpinContext::nRespin, 30, 0, 0, 10},
    {"2014 two coins", PayoutMORBEX, 0x100, 0x200, 0x100, 2, 77, &SpinContext::nRespin, 0, 0, 0, 0},
    {"2014 top", PayoutMORBEX, 0x80, 0x40, 0x80, 3, 77, &SpinContext::nRespin, 5000, 1, 0, 0},
    {"2014 mixed", PayoutMORBEX, 0x20, 0x1000, 0x08, 3, 77, &SpinContext::nRespin, 20, 0, 0, 0},
    // 2015: an unmatched spin clears the count.
    {"2015 nothing", PayoutGRIV, 0x01, B, 0x02, 3, 9999, &SpinContext::nRespin, 0, 0, 0, 0},
    {"2015 top", PayoutGRIV, 0x10, 0x10, 0x10, 3, 9999, &SpinContext::nRespin, 2000, 1, 0, 0},
    {"2015 two tens", PayoutGRIV, 0x10, 0x10, B, 1, 8875, &SpinContext::nRespin, 5, 0, 0, 1},
};

TEST(FeatureRules, EdgeAndTopRows)
{
    for (const Case& c : kCases) {
        run(c);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.what;
        EXPECT_EQ(g_spin.bJackpotHit, c.jackpot) << c.what;
        if (c.global) {
            EXPECT_EQ(g_spin.*c.global, c.count) << c.what;
        }
    }
}

} // namespace

} // namespace featureRules_test_unit
