// Machine 8007: the line bonus is drawn once a spin and paid on every run
// line; the screen bonus follows the lines and takes over the reports.
#include <gtest/gtest.h>

#include "v2Kit.h"
#include "v2Lines.h"
#include "weskantMachine.h"

namespace weskant_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Weskant = shownTest<mchWESKANT>;

// Word 0 = 0: two prizes, (5 mod 39 + 1) and (39 mod 39 + 1) times the bet.
TEST_F(Weskant, LineBonusIsDrawnOnceAndPaidOnEachRunLine)
{
    // The second run is three symbols from the right and is reported as 8, while four from the
    // left is 4. The two prizes are 6 x 2 = 12 and 1 x 2 = 2; both lines pay their sum, 14, so the
    // spin pays 28.
    window w;
    w.onLine(kLinesTwentyFive[0], {0x8, 0x8, 0x8, 0x8, B});
    w.onLine(kLinesTwentyFive[1], {B, B, 0x8, 0x8, 0x8});
    shown.spin(w, 2, 2, {0, 5, 39});
    EXPECT_EQ(g_spin.nFeature1, 1);
    EXPECT_EQ(g_spin.nFeature2, 2);
    EXPECT_EQ(g_spin.nFeature3, (6 + 1) * 2);
    EXPECT_EQ(g_spin.firstScrCnt, 0);
    EXPECT_EQ(g_spin.bnsSLine[0], 4);
    EXPECT_EQ(g_spin.bnsSLine[1], 8);
    EXPECT_EQ(g_spin.compete[0], 12);
    EXPECT_EQ(g_spin.compete[1], 2);
    EXPECT_EQ(g_spin.onScrItem[0], 14);
    EXPECT_EQ(g_spin.onScrItem[1], 14);
    EXPECT_EQ(g_spin.nPay, 28);
}

TEST_F(Weskant, BonusRunsByBitAndNeverByTheWild)
{
    // A run from the left is reported as its length and one from the right as its length plus 5,
    // so four from the right gives 9. Five of a kind counts as a left run, and 0 means no run.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t code;
    } cases[] = {
        {"nodes with the bit among others", {0x8 | 0x1, 0x8, 0x8 | 0x40, B, B}, 3},
        {"five from the left", {0x8, 0x8, 0x8, 0x8, 0x8}, 5},
        {"four from the right", {B, 0x8, 0x8, 0x8, 0x8}, 9},
        {"a wild in the run", {0x8, 0x200, 0x8, B, B}, 0},
    };
    for (const Case& c : cases) {
        // The fixture clears the spin state once per test, so each case has to clear it again or
        // it could read the previous case's codes.
        clearSpin();
        window w;
        w.onLine(kLinesTwentyFive[0], c.line);
        shown.spin(w, 1, 1, {0, 1});
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.code ? 1 : 0) << c.what;
    }
}

TEST_F(Weskant, ScreenBonusAfterALineBonusKeepsBothPays)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x8, 0x8, 0x8, B, B});
    w.below[0] = 0x10;
    w.above[4] = 0x10;
    // Word 0 = 9: line bonus 9 mod 9 + 2 = 2 prizes; screen bonus 9 mod 5
    // = 4 stops then the last, drawn mod 177.
    shown.spin(w, 1, 25, {9, 0, 64, 65, 176, 176});
    // Prizes at bet 1: 0 mod 39 + 1 = 1 and 64 mod 39 + 1 = 26.
    int32_t line = 1 + 26;
    // Each division drops its remainder, as 206 / 16 = 12 shows. The sum is 10 + 14 + 10 + 12 + 14
    // = 60, so the screen bonus pays 300 and the spin 327.
    int32_t stops = 160 / 16 + 224 / 16 + 160 / 16 + 206 / 16 + 224 / 16;
    EXPECT_EQ(g_spin.nFeature1, 2);
    EXPECT_EQ(g_spin.nFeature2, 4);
    EXPECT_EQ(g_spin.nFeature3, stops * 5);
    EXPECT_EQ(g_spin.compete[4], 176 + 48);
    EXPECT_EQ(g_spin.nPay, line + stops * 5);
}

TEST_F(Weskant, ScreenBonusOfOneStop)
{
    window w;
    w.stop[0] = 0x10;
    w.stop[4] = 0x10;
    // 5 mod 5 = 0 leaves only the last stop. It lands on 200 mod 97 + 48 = 54, and 54 / 16 = 3 in
    // whole numbers, times the bet of 3, pays 9.
    shown.spin(w, 3, 25, {5, 200});
    EXPECT_EQ(g_spin.nFeature2, 0);
    EXPECT_EQ(g_spin.compete[0], 200 % 97 + 48);
    EXPECT_EQ(g_spin.nPay, (200 % 97 + 48) / 16 * 3);
}

TEST_F(Weskant, TopRowAndTwoWayPays)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x200, 0x200, 0x200, 0x200, 0x200});
    // Read from the right, 0x200 stands in for 0x2 and completes four of a kind, hence code 9;
    // 0x40 on the first reel keeps it from being five.
    w.onLine(kLinesTwentyFive[1], {0x40, 0x2, 0x2, 0x200, 0x2});
    shown.spin(w, 2, 2);
    EXPECT_EQ(g_spin.onScrItem[0], 2500 * 2);
    EXPECT_EQ(g_spin.bnsSLine[0], 5);
    EXPECT_EQ(g_spin.onScrItem[1], 100 * 2);
    EXPECT_EQ(g_spin.bnsSLine[1], 9);
    // Five 0x200 pay the largest amount in this test, yet the highest-pay flag must stay 0.
    EXPECT_EQ(g_spin.bHighestPay, 0);
}

} // namespace

} // namespace weskant_test_unit
