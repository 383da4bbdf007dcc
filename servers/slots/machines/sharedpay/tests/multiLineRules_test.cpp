// Pay routines of the multi-line machines over the 3x3 window: each played
// line judged from the first row and adding its pay, lines beyond `lines`
// (or beyond the machine's own) never judged.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace multiLineRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;

// There is no coins column, since the pay here follows from the window and the number of lines
// alone.
struct Case {
    const char* what;
    void (*routine)(SpinContext&);
    window w;
    int32_t lines;
    int32_t pay, top;
};

const window kBlank = {{B, B, B}, {B, B, B}, {B, B, B}};

const Case kCases[] = {
    {"2018 wilds on the rising diagonal", PayoutNOXRIL, {{B, B, 0x20}, {B, 0x20, B}, {0x20, B, B}}, 5, 25000, 1},
    {"2018 wilds on the centre row", PayoutNOXRIL, {{B, B, B}, {0x20, 0x20, 0x20}, {B, B, B}}, 5, 5000, 1},
    {"2018 wild wild 0x10", PayoutNOXRIL, {{B, B, B}, {0x20, 0x20, 0x10}, {B, B, B}}, 1, 3750, 0},
    {"2018 any symbols, cherries on a diagonal",
     PayoutNOXRIL,
     {{0x01, 0x02, 0x04}, {0x08, 0x01, 0x02}, {0x04, 0x08, 0x01}},
     5,
     1 + 1 + 1 + 10 + 1,
     0},
    {"2022 wilds everywhere", PayoutPLOMIT, {{0x20, 0x20, 0x20}, {0x20, 0x20, 0x20}, {0x20, 0x20, 0x20}}, 3, 70000, 1},
    {"2022 one cherry", PayoutPLOMIT, {{B, B, B}, {0x01, B, B}, {B, B, B}}, 3, 2, 0},
    {"2022 mixed bars", PayoutPLOMIT, {{B, B, B}, {0x02, 0x04, 0x08}, {B, B, B}}, 1, 5, 0},
    {"2022 above its own lines",
     PayoutPLOMIT,
     {{0x20, 0x20, 0x20}, {0x20, 0x20, 0x20}, {0x20, 0x20, 0x20}},
     9,
     70000,
     1},
    {"2025 top on line 5", PayoutKLEF, {{B, B, 0x08}, {B, 0x10, B}, {0x20, B, B}}, 5, 5000, 1},
    {"2025 line 5 not played", PayoutKLEF, {{B, B, 0x08}, {B, 0x10, B}, {0x20, B, B}}, 4, 0, 0},
    {"2025 ordered run", PayoutKLEF, {{B, B, B}, {0x01, 0x02, 0x04}, {B, B, B}}, 1, 60, 0},
    {"2032 sevens line 3", PayoutQT3LUNT, {{B, B, B}, {B, B, B}, {0x2000, 0x2000, 0x2000}}, 3, 1000, 1},
    {"2032 sevens line 1", PayoutQT3LUNT, {{B, B, B}, {0x2000, 0x2000, 0x2000}, {B, B, B}}, 3, 500, 1},
    {"2032 any high", PayoutQT3LUNT, {{B, B, B}, {0x10, 0x80, 0x400}, {B, B, B}}, 3, 50, 0},
    {"2032 no lines", PayoutQT3LUNT, {{B, B, B}, {0x2000, 0x2000, 0x2000}, {B, B, B}}, 0, 0, 0},
};

TEST(MultiLineRules, EdgeAndTopRows)
{
    for (const Case& c : kCases) {
        // Needed for each row because the routines add to nPay, and the pay of the row before
        // would otherwise be counted again.
        clearSpin();
        showRows(c.w, 3);
        g_spin.lines = c.lines;
        g_spin.played = 77; // these routines never read it
        c.routine(g_spin);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.what;
    }
    clearSpin();
    showRows(kBlank, 3);
    g_spin.lines = 5;
    // Any nonzero value would do: a routine that assigned its pay would leave 0 on this blank
    // window.
    g_spin.nPay = 40;
    PayoutKLEF(g_spin);
    EXPECT_EQ(g_spin.nPay, 40) << "lines add to what the driver left";
}

} // namespace

} // namespace multiLineRules_test_unit
