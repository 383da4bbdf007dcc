// Pay routines of machines 6001 to 6007 as their evaluation calls them:
// the window in RR (top row, centre row, bottom row), the coins in `played`
// (or `betpl` and `lines` on 6007) and the pre-drawn words where a routine
// draws. Counts above a machine's own lines are judged as its own lines.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace sixSeriesRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;

// Clearing comes first so a routine sees nothing of the previous case. Whatever else a test puts
// into g_spin, such as coins or drawn words, must therefore be set after this call. The default
// suits the three-reel windows; the tests of 6007 pass five.
void show(const window& w, int reels = 3)
{
    clearSpin();
    showRows(w, reels);
}

// One spin and its exact outcome. `pay` is the whole expected nPay, while `top` and `jackpot` are
// compared as numbers, so a row has to state 0 where no mark is expected. A mark can stand with a
// pay of 0, as in the 6006 row at three coins.
struct Case {
    const char* what;
    void (*routine)(SpinContext&);
    window w;
    int32_t coins;
    int32_t pay, top, jackpot;
};

const window kOnesCentre = {{B, B, B}, {0x01, 0x01, 0x01}, {B, B, B}};
const window kOnesRising = {{B, B, 0x01}, {B, 0x01, B}, {0x01, B, B}};

// Sums are written out so each part of a pay can be seen. On 6001, two coins judge the centre (20)
// and the row above (10), and the third coin adds 100 for the row below. On 6005, ones on the
// centre played at nine lines give 800 for that line and 5 for each of the two diagonals, which
// share only the middle one; the top and bottom rows give nothing. Rows at counts such as 9 or 12
// pin the clamp.
const Case kCases[] = {
    {"6001 seven coins, ones on the centre", PayoutKWIB7VN, kOnesCentre, 7, 15000 + 3000 + 2000, 1, 0},
    {"6001 one coin", PayoutKWIB7VN, kOnesCentre, 1, 2000, 1, 0},
    {"6001 two coins judge centre and above",
     PayoutKWIB7VN,
     {{0x10, 0x10, 0x10}, {0x20, 0x20, 0x20}, {0x08, 0x08, 0x08}},
     2,
     20 + 10,
     0,
     0},
    {"6001 three coins add the row below",
     PayoutKWIB7VN,
     {{0x10, 0x10, 0x10}, {0x20, 0x20, 0x20}, {0x08, 0x08, 0x08}},
     3,
     20 + 10 + 100,
     0,
     0},
    {"6001 a one multiplies",
     PayoutKWIB7VN,
     {{B, B, B}, {0x01, 0x02, 0x02}, {B, B, B}},
     7,
     2 * 400 + 2 * 300 + 2 * 300,
     0,
     0},
    {"6001 twelve coins play as nine", PayoutKWIB7VN, kOnesCentre, 12, 20000, 1, 0},
    {"6003 one line, ones", PayoutNUBZOPH, kOnesCentre, 1, 10000, 1, 0},
    {"6003 ones on line 5", PayoutNUBZOPH, kOnesRising, 5, 50000, 1, 0},
    {"6003 ones on line 5 not played", PayoutNUBZOPH, kOnesRising, 4, 0, 0, 0},
    {"6003 one 0x40 with a one", PayoutNUBZOPH, {{B, B, B}, {0x40, 0x01, B}, {B, B, B}}, 1, 50, 0, 0},
    {"6003 nine lines judge five", PayoutNUBZOPH, kOnesCentre, 9, 10000, 1, 0},
    {"6005 ones on line 5, single ones elsewhere", PayoutXWZOPHY, kOnesRising, 5, 5000 + 4 * 5, 1, 0},
    {"6005 ones on the centre", PayoutXWZOPHY, kOnesCentre, 1, 800, 1, 0},
    {"6005 nine lines judge five", PayoutXWZOPHY, kOnesCentre, 9, 800 + 2 * 5, 1, 0},
    {"6004 top", PayoutKLODRA7S, {{}, {0x04, 0x01, 0x04}, {}}, 3, 10000, 1, 0},
    {"6004 top at two coins", PayoutKLODRA7S, {{}, {0x04, 0x01, 0x04}, {}}, 2, 4000, 1, 0},
    {"6004 first family of five", PayoutKLODRA7S, {{}, {0x04, 0x02, 0x04}, {}}, 3, 3000, 0, 0},
    {"6004 three 0x400", PayoutKLODRA7S, {{}, {0x400, 0x400, 0x400}, {}}, 3, 30, 0, 0},
    {"6004 mixed families of five", PayoutKLODRA7S, {{}, {0x04, 0x10, 0x20}, {}}, 1, 300, 0, 0},
    {"6004 0x40 counts in both families", PayoutKLODRA7S, {{}, {0x40, 0x08, 0x20}, {}}, 2, 2 * 500, 0, 0},
    {"6006 jackpot", PayoutTROBNUL, {{}, {0x40, 0x40, 0x40}, {}}, 3, 0, 1, 1},
    {"6006 top at two coins", PayoutTROBNUL, {{}, {0x40, 0x40, 0x40}, {}}, 2, 10000, 1, 0},
    {"6006 0x80 at two coins", PayoutTROBNUL, {{}, {0x08, 0x10, 0x80}, {}}, 2, 20, 0, 0},
    {"6006 ordered run, E of three coins", PayoutTROBNUL, {{}, {0x01, 0x02, 0x04}, {}}, 3, 60, 0, 0},
};

TEST(SixSeriesRules, EdgeAndTopRows)
{
    for (const Case& c : kCases) {
        show(c.w);
        // Set after show(), which starts from a cleared spin.
        g_spin.played = c.coins;
        g_spin.nPay = 999; // every routine starts from nothing
        c.routine(g_spin);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.what;
        EXPECT_EQ(g_spin.bJackpotHit, c.jackpot) << c.what;
    }
}

// 6002: table B only after table A paid nothing, then the fourth reel.
TEST(SixSeriesRules, ModifierReelOf6002)
{
    // `randph` is the word waiting before the call and `randphAfter` what must be left of it: only
    // the row that draws respins changes it, from 13 to 3. The fourth word acts on what the first
    // three paid: 200 times 10 is 2000, 20 times 4 is 80, 50 plus 500 is 550. At three coins
    // 0x40000 turns 1000 into 3000, but on a pay of 10 it draws respins instead.
    struct Mod {
        const char* what;
        uint32_t s[4];
        int32_t coins, randph, pay, top, respins, randphAfter;
    } cases[] = {
        {"three 0x20", {0x20, 0x20, 0x20, B}, 3, 5, 200, 0, 0, 5},
        {"three 0x20 times 10", {0x20, 0x20, 0x20, 0x10000}, 3, 5, 2000, 0, 0, 5},
        {"table B at two coins", {0x20, 0x1000, 0x20, 0x10000}, 2, 5, 1000, 0, 0, 5},
        {"table B not at one coin", {0x20, 0x1000, 0x20, 0x10000}, 1, 5, 0, 0, 0, 5},
        {"1000 becomes 3000", {0x20, 0x1000, 0x20, 0x40000}, 3, 5, 3000, 0, 0, 5},
        {"10000 is the top award", {0x20, 0x1000, 0x20, 0x10000}, 3, 5, 10000, 1, 0, 5},
        {"respins drawn", {0x01, 0x01, 0x01, 0x40000}, 3, 13, 10, 0, 2, 3},
        {"respins not below three coins", {0x01, 0x01, 0x01, 0x40000}, 2, 13, 10, 0, 0, 13},
        {"plus 500", {0x08, 0x08, 0x08, 0x100000}, 3, 5, 550, 0, 0, 5},
        {"plus 10", {0x01, 0x02, 0x04, 0x2000}, 3, 5, 4 + 10, 0, 0, 5},
        {"times 4", {0x02, 0x02, 0x02, 0x8000}, 3, 5, 80, 0, 0, 5},
    };
    for (const Mod& m : cases) {
        clearSpin();
        for (int r = 0; r < 4; ++r)
            g_spin.RR[r] = int32_t(m.s[r]);
        g_spin.played = m.coins;
        g_spin.randph1 = m.randph;
        // A leftover count, so the rows expecting 0 prove that the routine resets it even when no
        // respin is drawn.
        g_spin.nRespin = 7;
        PayoutVLSPLRV(g_spin);
        EXPECT_EQ(g_spin.nPay, m.pay) << m.what;
        EXPECT_EQ(g_spin.bHighestPay, m.top) << m.what;
        EXPECT_EQ(g_spin.nRespin, m.respins) << m.what;
        EXPECT_EQ(g_spin.randph1, m.randphAfter) << m.what;
    }
}

// The same window pays 20 at two coins in kCases. At three coins it brings the wheel: nPay stays
// 0, the prize of 125 goes to nFeature1, and both drawn words are replaced by 3 and 1.
TEST(SixSeriesRules, WheelOf6006)
{
    show({{}, {0x08, 0x10, 0x80}, {}});
    g_spin.played = 3;
    g_spin.randph1 = 25;
    g_spin.randph2 = 9;
    // Stale on purpose: the result must be 125 and not 902, so the routine assigns the field and
    // does not add to it.
    g_spin.nFeature1 = 777;
    PayoutTROBNUL(g_spin);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.randph1, 3);
    EXPECT_EQ(g_spin.randph2, 1);
    EXPECT_EQ(g_spin.nFeature1, 100 + 25);

    show({{}, {0x01, 0x02, 0x04}, {}});
    g_spin.played = 3;
    g_spin.nFeature1 = 777;
    PayoutTROBNUL(g_spin);
    EXPECT_EQ(g_spin.nFeature1, 0) << "a spin without the wheel adds nothing";
}

// 6007: five reels, nine lines through `lineconfig`, pay columns by betpl.
// Reel 0 shows 0x04 and reel 1 0x08 on every row: no line can pay.
const window kNoLine = {{0x04, 0x08, 0x04, 0x04, 0x04}, {0x04, 0x08, 0x04, 0x04, 0x04}, {0x04, 0x08, 0x04, 0x04, 0x04}};

// Judges the five-reel window at `bet` coins a line on `lineCount` lines,
// from cleared spin state.
void spin6007(const window& w, int32_t bet, int32_t lineCount)
{
    show(w, 5);
    g_spin.betpl = bet;
    g_spin.lines = lineCount;
    PayoutSKRANT7S(g_spin);
}

// Five 0x01 on one line pay 20000 only at three coins a line, and then the line and its rows are
// recorded for the feature as well.
TEST(SixSeriesRules, NineLinesOf6007)
{
    window top = kNoLine;
    for (uint32_t& w : top.centre)
        w = 0x01;
    spin6007(top, 3, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 20000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    EXPECT_EQ(g_spin.nFeature1, 1);
    EXPECT_EQ(g_spin.specialLine2, 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g_spin.posSpecial[k], 0);
    // The other lines cross the centre row and may win too, so the total is checked against the
    // sum of all line wins and not against 20000.
    int32_t sum = 0;
    for (int i = 0; i < 15; ++i)
        sum += g_spin.g_linewon[i];
    EXPECT_EQ(g_spin.nPay, sum);

    // The same window at one coin a line gives no award, no top mark and no feature.
    spin6007(top, 1, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 0);
    EXPECT_EQ(g_spin.bHighestPay, 0);
    EXPECT_EQ(g_spin.nFeature1, 0);

    // The first line with the award is the one recorded.
    window below = kNoLine;
    for (uint32_t& w : below.below)
        w = 0x01;
    // Spelled out instead of calling spin6007, because the stale 99 has to be written after the
    // clearing and before the routine runs.
    show(below, 5);
    g_spin.betpl = 3;
    g_spin.lines = 9;
    g_spin.specialLine2 = 99;
    PayoutSKRANT7S(g_spin);
    // The bottom row is line index 2, and posSpecial holds row 2 for each reel. In the centre case
    // above, both were 0.
    EXPECT_EQ(g_spin.specialLine2, 2);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g_spin.posSpecial[k], 2);
    EXPECT_EQ(g_spin.g_linewon[2], 20000);
}

// Calls the judge of a single line directly with its five symbols. The first two lines pay the
// same 50 and 30 at one, two and three coins; four 0x01 with a 0x02 between them depend on the
// coins and pay 0, 150 and 300.
TEST(SixSeriesRules, OneLineOf6007)
{
    for (int32_t coins = 1; coins <= 3; ++coins) {
        clearSpin();
        EXPECT_EQ(Payoutskrant7sperline(g_spin, 0x04, 0x04, 0x04, 0x04, 0x20, coins), 50) << coins;
        EXPECT_EQ(Payoutskrant7sperline(g_spin, 0x10, 0x20, 0x40, 0x10, 0x20, coins), 30) << coins;
        EXPECT_EQ(Payoutskrant7sperline(g_spin, 0x01, 0x01, 0x02, 0x01, 0x01, coins), coins == 1   ? 0
                                                                                      : coins == 2 ? 150
                                                                                                   : 300);
    }
}

// Counts past the machine's own never reach beyond its tables.
TEST(SixSeriesRules, CountsAboveTheMachinesOwnAreClamped)
{
    // With 0x40 in all fifteen places each of the nine lines pays the same 100 at two coins. A
    // tenth judged line would therefore show at once as a total above 900.
    window all = kNoLine;
    for (int r = 0; r < 5; ++r)
        all.above[r] = all.centre[r] = all.below[r] = 0x40;
    spin6007(all, 2, 9);
    const int32_t nineLines = g_spin.nPay;
    EXPECT_EQ(nineLines, 9 * 100);
    spin6007(all, 2, 40);
    EXPECT_EQ(g_spin.nPay, nineLines);
    // g_linewon has room for fifteen lines, so the six past the machine's own must stay zero after
    // a count of 40.
    for (int i = 9; i < 15; ++i)
        EXPECT_EQ(g_spin.g_linewon[i], 0);

    window top = kNoLine;
    for (uint32_t& w : top.centre)
        w = 0x01;
    // Four coins a line is one more than the pay columns cover. The award that pays 20000 at three
    // coins must then give nothing and leave both marks clear.
    spin6007(top, 4, 9);
    EXPECT_EQ(g_spin.nPay, 0) << "no pay column past three coins a line";
    EXPECT_EQ(g_spin.bHighestPay, 0);
    EXPECT_EQ(g_spin.nFeature1, 0);
}

} // namespace

} // namespace sixSeriesRules_test_unit
