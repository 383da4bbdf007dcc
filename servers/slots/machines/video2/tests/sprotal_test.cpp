// Machine 8010: runs of feature symbols anywhere along a line before the
// two-way rows, the three-word line state, the respin symbol mapping, the
// top bonus at ten coins a line and the scatter on the total bet.
#include <gtest/gtest.h>

#include "sprotalMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace sprotal_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Tests machine 8010, where a line is first searched for a run of feature symbols and then for an
// ordinary row from either end. The outcome of a line is its pay in onScrItem and three words in
// bnsSLine, while the features are counted in nFeature1 to nFeature3. A respin treats the symbols
// differently, so the same line can give another result. The remaining tests take the level
// helpers, the reuse of words over many lines and the scatter in turn.
class Sprotal : public shownTest<mchSPROTAL> {
protected:
    // A line owns three neighbouring words: the first reel of the run, its length and its kind.
    // Kind 0 is an ordinary row, 1 to 3 a feature, and a line with nothing reads -1, 0, -1.
    void expectLine(int line, int32_t first, int32_t run, int32_t kind, const char* what)
    {
        EXPECT_EQ(g_spin.bnsSLine[3 * line], first) << what;
        EXPECT_EQ(g_spin.bnsSLine[3 * line + 1], run) << what;
        EXPECT_EQ(g_spin.bnsSLine[3 * line + 2], kind) << what;
    }
};

// With B0 = 40, feature 2 pays (40 mod 21 + 10) * 3 = 87 a coin, so 174 at 2 coins. On a respin
// the same 0x20 symbols extend the 0x4 to a row of four. Five 0x10 pay 7500 a coin, and the tenth
// coin brings 7500 more: 82500 instead of 75000.
TEST_F(Sprotal, LinesByFeatureRunThenTwoWayRow)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t respinFlag, bet, pay, first, run, kind, f1, f2, f3;
    } cases[] = {
        {"feature 2 in the middle", {0x4, 0x20, 0x20, 0x20, 0x8}, 0, 2, (40 % 21 + 10) * 3 * 2, 1, 3, 2, 0, 1, 0},
        {"the same line on a respin pays row 4", {0x4, 0x20, 0x20, 0x20, 0x8}, 1, 2, 500 * 2, 0, 4, 0, 0, 0, 0},
        {"feature 1 beats a paying row", {0x800, 0x800, 0x800, 0x80, 0x80}, 0, 1, 0, 0, 3, 1, 1, 0, 0},
        {"five 0x10 at ten coins", {0x10, 0x10, 0x10, 0x10, 0x10}, 0, 10, 82500, 0, 5, 0, 0, 0, 0},
        {"five 0x10 at nine coins", {0x10, 0x10, 0x10, 0x10, 0x10}, 0, 9, 67500, 0, 5, 0, 0, 0, 0},
        {"four from the right", {0x80, 0x2, 0x2, 0x2, 0x2}, 0, 1, 75, 1, 4, 0, 0, 0, 0},
        {"a run of two is no feature", {0x20, 0x20, 0x4, 0x20, 0x20}, 0, 1, 0, -1, 0, -1, 0, 0, 0},
        {"feature 3, level drawn from B0", {0x40, 0x40, 0x1, 0x1, 0x1}, 0, 1, 40 * 7, 2, 3, 3, 0, 0, 1},
    };
    for (const Case& c : cases) {
        clearSpin();
        // B0: 40, or 185 for the level feature (level 2, multiplier 185 mod 9 + 2 = 7).
        line0(c.line, c.bet, {c.f3 ? 185 : 40}, c.respinFlag);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.onScrItem[0], c.pay) << c.what;
        expectLine(0, c.first, c.run, c.kind, c.what);
        EXPECT_EQ(g_spin.nFeature1, c.f1) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.f2) << c.what;
        EXPECT_EQ(g_spin.nFeature3, c.f3) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[3], -1) << c.what; // lines not played stay cleared
        EXPECT_EQ(m.respinsGranted(g_spin, c.respinFlag != 0), c.f1) << c.what;
    }
}

// Word 500 alone gives level 5, although it lies inside the range of level 0. The other cases mark
// the edges: 19 is level 3 and 20 level 2, 199 is level 2 and 200 level 1, 399 is level 1 and 400
// level 0.
TEST_F(Sprotal, LevelDraws)
{
    struct Case {
        int32_t word, level, total;
    } cases[] = {{500, 5, 690}, {1, 3, 90},   {19, 3, 90}, {20, 2, 40}, {199, 2, 40},
                 {200, 1, 15},  {399, 1, 15}, {400, 0, 5}, {999, 0, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(Sprotal_GetMaxLevel(c.word), c.level) << c.word;
        EXPECT_EQ(Sprotal_GetTotalLevelPayout(c.level), c.total) << c.word;
    }
    // A level below 0 pays nothing.
    EXPECT_EQ(Sprotal_GetTotalLevelPayout(-1), 0);
    EXPECT_EQ(Sprotal_GetMultiplier(17), 10);
}

// Reels 2-4 all 0x20: every line holds feature 2, far past the three bonus
// words; later lines take them again in turn.
TEST_F(Sprotal, FeatureLinesBeyondThreeReuseTheWords)
{
    window w;
    for (int r = 1; r < 4; ++r)
        w.above[r] = w.stop[r] = w.below[r] = 0x20;
    shown.spin(w, 1, 25, {0, 1, 2});
    EXPECT_EQ(g_spin.nFeature2, 25);
    int32_t pay = 0;
    for (int line = 0; line < 25; ++line) {
        EXPECT_EQ(g_spin.onScrItem[line], (line % 3 + 10) * 3) << line;
        pay += (line % 3 + 10) * 3;
    }
    EXPECT_EQ(g_spin.nPay, pay);
}

// Four scatters pay 4 * 50 = 200 times the total bet of 2 * 25, which is 10000; three pay nothing.
TEST_F(Sprotal, ScatterPaysOnTheTotalBet)
{
    struct Case {
        int count;
        int32_t pay;
    } cases[] = {{3, 0}, {4, 4 * 2 * 25 * 50}, {5, 5 * 2 * 25 * 50}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // The scatters are spread over the three rows, so they are counted on the screen and not
        // along a line.
        uint32_t* rows[3] = {w.above, w.stop, w.below};
        for (int i = 0; i < c.count; ++i)
            rows[i % 3][i] = 0x400;
        shown.spin(w, 2, 25);
        // Line wins are subtracted, so that what remains of nPay is the scatter's share.
        int32_t lineSum = 0;
        for (int l = 0; l < 25; ++l)
            lineSum += g_spin.onScrItem[l];
        EXPECT_EQ(g_spin.nPay - lineSum, c.pay) << c.count;
    }
}

} // namespace

} // namespace sprotal_test_unit
