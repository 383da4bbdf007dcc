// Machine 8011: left-to-right rows with run length and first reel, the
// drawn line bonuses (many in one spin included), the free-games and count
// screen features, and the rows and symbol that change on free games.
#include <gtest/gtest.h>

#include "quimboMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace quimbo_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Quimbo = shownTest<mchQUIMBO>;

TEST_F(Quimbo, RowsReportRunLengthAndFirstReel)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t respinFlag, pay, code;
    } cases[] = {
        {"five wilds", {0x800, 0x800, 0x800, 0x800, 0x800}, 0, 4000, 5},
        {"four from reel 2", {0x1, 0x2, 0x800, 0x2, 0x2}, 0, 400, 4 + 256},
        {"three from reel 3", {0x1, 0x4, 0x10, 0x10, 0x800}, 0, 50, 3 + 512},
        {"0x1000 is itself on normal spins", {0x1000, 0x100000, 0x1000, 0x2, 0x2}, 0, 0, 0},
        {"0x1000 shows as 0x100000 on free games", {0x1000, 0x100000, 0x1000, 0x2, 0x2}, 1, 10, 3},
        {"0x8 with wilds pays on free games only", {0x8, 0x800, 0x8, 0x1, 0x1}, 1, 20, 3},
        {"0x400 with wilds on free games", {0x2000, 0x1, 0x400, 0x800, 0x400}, 1, 20, 3 + 512},
    };
    for (const Case& c : cases) {
        clearSpin();
        line0(c.line, 2, {}, c.respinFlag);
        EXPECT_EQ(g_spin.nPay, 2 * c.pay) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        EXPECT_EQ(g_spin.nFeature3, 0) << c.what;
    }
}

// The 0x400 bonus pays coins, divided down at smaller bets; 0x8 pays
// times the bet. Bets out of 1..10 are held to it.
TEST_F(Quimbo, LineBonusesByBetAndKind)
{
    struct Case {
        std::initializer_list<uint32_t> line;
        int32_t bet, kind, value, pay;
    } cases[] = {
        {{0x400, 0x400, 0x400, 0x1, 0x2}, 10, 1, 57 % 99 + 1, 57 % 99 + 1},
        {{0x400, 0x400, 0x400, 0x1, 0x2}, 1, 1, 57 % 99 / 10 + 1, 57 % 99 / 10 + 1},
        {{0x400, 0x400, 0x400, 0x1, 0x2}, 14, 1, 57 % 99 + 1, 57 % 99 + 1},
        {{0x400, 0x400, 0x400, 0x1, 0x2}, 0, 1, 57 % 99 / 10 + 1, 57 % 99 / 10 + 1},
        {{0x1, 0x2, 0x8, 0x8, 0x8}, 3, 2, 57 % 9 + 2, (57 % 9 + 2) * 3},
    };
    for (const Case& c : cases) {
        clearSpin();
        line0(c.line, c.bet, {0, 57});
        EXPECT_EQ(g_spin.nFeature1, c.kind) << c.bet;
        EXPECT_EQ(g_spin.nFeature3, 1) << c.bet;
        EXPECT_EQ(g_spin.compete[0], 0) << c.bet;
        EXPECT_EQ(g_spin.compete[1], c.value) << c.bet;
        EXPECT_EQ(g_spin.nPay, c.pay) << c.bet;
    }
}

// Reels 1-3 all 0x8: every line holds a bonus; the words cycle through
// randLine[1..6] and only seven pairs are reported.
TEST_F(Quimbo, ManyLineBonusesStayInsideTheWordsAndPairs)
{
    window w;
    for (int r = 0; r < 3; ++r)
        w.above[r] = w.stop[r] = w.below[r] = 0x8;
    for (int i = 0; i < 15; ++i)
        g_spin.compete[i] = -7;
    shown.spin(w, 1, 25, {0, 10, 11, 12, 13, 14, 15});
    EXPECT_EQ(g_spin.nFeature3, 25);
    int32_t pay = 0;
    for (int k = 0; k < 25; ++k)
        pay += (10 + k % 6) % 9 + 2;
    EXPECT_EQ(g_spin.nPay, pay);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(g_spin.compete[2 * k], k);
        EXPECT_EQ(g_spin.compete[2 * k + 1], (10 + k % 6) % 9 + 2);
    }
    EXPECT_EQ(g_spin.compete[14], -7);
}

TEST_F(Quimbo, FreeGamesAndCountAward)
{
    struct Case {
        int32_t word1, games;
    } draws[] = {{0, 9}, {2, 8}, {6, 7}, {14, 6}, {30, 5}, {62, 4}, {127, 3}, {128 + 3, 7}};
    for (const Case& c : draws) {
        clearSpin();
        window w;
        w.stop[0] = w.above[2] = w.below[4] = 0x1000;
        shown.spin(w, 2, 25, {0, c.word1});
        EXPECT_EQ(g_spin.nFeature1, 4) << c.word1;
        EXPECT_EQ(g_spin.nFeature2, c.games) << c.word1;
        EXPECT_EQ(m.respinsGranted(g_spin, false), c.games) << c.word1;
        EXPECT_EQ(m.respinsGranted(g_spin, true), 0) << c.word1;
    }
    // With four 0x1 too, the award's tier replaces the games.
    struct Award {
        int32_t word0, tier, times;
    } awards[] = {{4, 1, 4}, {5, 2, 7}, {7, 2, 7}, {9, 3, 10}};
    for (const Award& a : awards) {
        clearSpin();
        window w;
        w.stop[0] = w.above[2] = w.below[4] = 0x1000;
        w.stop[1] = w.stop[3] = w.above[1] = w.below[3] = 0x1;
        shown.spin(w, 2, 20, {a.word0, 0});
        EXPECT_EQ(g_spin.nFeature1, 8) << a.word0;
        EXPECT_EQ(g_spin.nFeature2, a.tier) << a.word0;
        int32_t lineSum = 0; // blanks pay on this machine
        for (int l = 0; l < 20; ++l)
            lineSum += g_spin.onScrItem[l];
        EXPECT_EQ(g_spin.nPay - lineSum, a.times * 2 * 20) << a.word0;
        EXPECT_EQ(m.respinsGranted(g_spin, false), 0) << a.word0;
    }
    // Screen features do not run on free games.
    clearSpin();
    window w;
    w.stop[0] = w.stop[2] = w.stop[4] = 0x1000;
    shown.spin(w, 2, 25, {0, 0}, 1);
    EXPECT_EQ(g_spin.nFeature1, 0);
}

} // namespace

} // namespace quimbo_test_unit
