// Machines 8006 and 8009: runs of one exact symbol and the screen pattern
// are reported, not paid; 8006's scatter pays coins whatever the bet.
#include <gtest/gtest.h>

#include "lineRunMachines.h"
#include "v2Lines.h"
#include "v2Window.h"

namespace lineRun_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Members are initialised in declaration order, so the machine has to stay above the shownMachine
// built from it.
template <class M>
struct fixture {
    M m;
    shownMachine shown{m};
};

TEST(LineRun, RunOfTheRunSymbolIsReportedWithItsPlaces)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t places[5];
        int32_t feature;
    } cases[] = {
        {"three from the left", {0x1, 0x1, 0x1, 0x2, 0x8}, {0, 0, 0, -1, -1}, 1},
        {"four from the left", {0x1, 0x1, 0x1, 0x1, 0x8}, {0, 0, 0, 0, -1}, 1},
        {"five", {0x1, 0x1, 0x1, 0x1, 0x1}, {0, 0, 0, 0, 0}, 1},
        {"three from the right", {0x8, 0x2, 0x1, 0x1, 0x1}, {-1, -1, 0, 0, 0}, 1},
        {"four from the right", {0x8, 0x1, 0x1, 0x1, 0x1}, {-1, 0, 0, 0, 0}, 1},
        {"a wild never completes the run", {0x1, 0x400, 0x1, B, B}, {0, 0, 0, 0, 0}, 0},
        {"two and a gap", {0x1, 0x1, 0x2, 0x1, 0x1}, {0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        fixture<mchVORTUBAX> f;
        window w;
        w.onLine(kLinesTwentyFive[0], c.line);
        f.shown.spin(w, 1, 1);
        EXPECT_EQ(g_spin.nFeature2, c.feature) << c.what;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial2[r], c.places[r]) << c.what << " reel " << r;
        EXPECT_EQ(g_spin.nPay, 0) << c.what;
    }
}

// A later line keeps the first run line's rows; lines before it leave
// their own rows until a run appears.
TEST(LineRun, FirstRunLineKeepsItsRows)
{
    clearSpin();
    fixture<mchPZNOLT> f;
    window w;
    // The run covers reels 2-4, so the expected places keep 2, 0, 1 from the line's rows and turn
    // the first two into -1.
    w.onLine(kLinesTwentyFive[3], {B, B, 0x20, 0x20, 0x20}); // rows 1 0 2 0 1
    f.shown.spin(w, 1, 25);
    EXPECT_EQ(g_spin.nFeature2, 1);
    const int32_t want[5] = {-1, -1, 2, 0, 1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial2[r], want[r]) << r;
}

// Two scatters give 500 coins at 1 and at 10 coins a line, and three give 750 at 4, so neither the
// bet nor the 25 lines multiply the pay.
TEST(LineRun, ScatterPaysCoinsWhateverTheBet)
{
    struct Case {
        int scatters;
        int32_t bet, pay;
    } cases[] = {{1, 1, 0}, {2, 1, 500}, {2, 10, 500}, {3, 4, 750}};
    for (const Case& c : cases) {
        clearSpin();
        fixture<mchVORTUBAX> f;
        window w;
        // Scatters start on reel 1, which shows that they count without one on reel 0.
        for (int i = 0; i < c.scatters; ++i)
            w.below[1 + i] = 0x800;
        f.shown.spin(w, c.bet, 25);
        EXPECT_EQ(g_spin.nFeature3, c.pay) << c.scatters << " at " << c.bet;
        EXPECT_EQ(g_spin.nPay, c.pay) << c.scatters << " at " << c.bet;
    }
}

// Rows are searched in the order 0, 1, 2, so reel 4, filled in rows 1 and 2, reports 1. Reels 1
// and 3 take no part in this pattern and stay at -1.
TEST(LineRun, ScreenPatternFindsTheFirstRowOfEachNamedReel)
{
    clearSpin();
    fixture<mchPZNOLT> f;
    window w;
    w.below[0] = 0x8;
    w.stop[2] = 0x400;
    w.above[4] = 0x10;
    w.below[4] = 0x8;
    f.shown.spin(w, 1, 25);
    const int32_t want[5] = {2, -1, 0, -1, 1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial[r], want[r]) << r;
    EXPECT_EQ(g_spin.nFeature1, 1);

    // A partial pattern still reports the reel that matched, but the feature flag stays 0 because
    // reel 4 shows the wrong symbol.
    clearSpin();
    fixture<mchVORTUBAX> g;
    window v;
    v.above[0] = 0x4;
    v.stop[4] = 0x4; // not the symbol reel 5 wants
    g.shown.spin(v, 1, 25);
    EXPECT_EQ(g_spin.posSpecial[0], 1);
    EXPECT_EQ(g_spin.posSpecial[4], -1);
    EXPECT_EQ(g_spin.nFeature1, 0);
}

// Here the wild does stand in, unlike in the reported runs: 0x80, 0x80, 0x400, 0x80 from the right
// pays as four, 200 * 3 = 600.
TEST(LineRun, TopAwardAndTwoWayRows)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t pay, code;
    } cases[] = {
        {"five wilds pay the top row", {0x400, 0x400, 0x400, 0x400, 0x400}, 10000, 5},
        {"four from the right", {0x1, 0x80, 0x80, 0x400, 0x80}, 200, 9},
        {"a left three-run row before a later right four-run row", {0x2, 0x2, 0x2, 0x80, 0x80}, 20, 3},
    };
    for (const Case& c : cases) {
        clearSpin();
        fixture<mchVORTUBAX> f;
        window w;
        w.onLine(kLinesTwentyFive[0], c.line);
        f.shown.spin(w, 3, 1);
        EXPECT_EQ(g_spin.nPay, 3 * c.pay) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        // Even the 10000 row leaves this flag at 0 on this machine, so the flag can't be used to
        // detect the top award here.
        EXPECT_EQ(g_spin.bHighestPay, 0) << c.what;
    }
}

} // namespace

} // namespace lineRun_test_unit
