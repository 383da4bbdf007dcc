// Machine 8004: the number bonus digits, the drawer bonus with its second
// pick and nested keys, the scatter on the total bet with its respin, and
// the respin strips.
#include <gtest/gtest.h>

#include <iterator>
#include <numeric>
#include <vector>

#include "v2Kit.h"
#include "v2Lines.h"
#include "zplkMachine.h"

namespace zplk_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Drives the machine with chosen symbols and result words and compares what it leaves in the
// shared g_spin with the expected pays. The tests that walk a table of spins call clearSpin before
// each row, because g_spin outlives the row. Most tests lay symbols on a line or in a window,
// spin, and read pays, row codes and positions back. One test skips the spin and hands its words
// straight to MITBBonus through onScrItem, and the last one inspects the respin strips before it
// spins on them.
class Zplk : public shownTest<mchZPLK> {
protected:
    // The end is exclusive, so this adds compete[1] to compete[14] and leaves compete[0] out.
    static int32_t competeSum() { return std::accumulate(g_spin.compete + 1, g_spin.compete + 15, 0); }
};

TEST_F(Zplk, LineRowsAndBonusTriggers)
{
    // The expected pays already include the bet, as in 165 * 2 for the digits 1, 6 and 5 at bet 2.
    // The code is the run length for line pays, 13 for the number symbols, 20 plus the run for the
    // drawer and 0 when nothing matches.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> s;
        int32_t bet, linePay, code, f1, f3;
    } cases[] = {
        {"top: five 0x1", {0x1, 0x1, 0x1, 0x1, 0x1}, 3, 5000 * 3, 5, 0, 0},
        {"top with wilds on reels 2 and 3", {0x1, 0x1, 0x80, 0x80, 0x1}, 1, 5000, 5, 0, 0},
        {"four 0x1 and another", {0x1, 0x1, 0x1, 0x80, 0x4}, 2, 2000, 4, 0, 0},
        {"one 0x1 from reel 0", {0x1, 0x4, 0x8, 0x8, 0x8}, 5, 10, 1, 0, 0},
        {"0x1 away from reel 0 pays nothing", {0x2, 0x1, 0x1, 0x1, 0x1}, 1, 0, 0, 0, 0},
        {"number symbols: 1, 6, 5", {0x400, 0x800, 0x1000, 0x1, 0x1}, 2, 0, 13, 165 * 2, 0},
        {"drawer run of three", {0x200, 0x200, 0x80, 0x4, 0x4}, 1, 0, 23, 0, 40},
        {"drawer run of five, last column", {0x200, 0x200, 0x200, 0x80, 0x200}, 2, 0, 25, 0, 500 * 2},
        {"0xC0 pairs", {0x40, 0x40, 0x2, 0x2, 0x2}, 4, 8, 2, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        // Digit words 4, 2, 0 (mod 6); drawer words: drawer 1, scenario 0,
        // content 7 (a prize only).
        g_spin.firstScrCnt = -1;
        line0(c.s, c.bet, {4, 2, 6, 10, 0, 0});
        EXPECT_EQ(g_spin.g_linewon[0], c.linePay) << c.what;
        EXPECT_EQ(g_spin.lineflag[0], c.code) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.f1) << c.what;
        EXPECT_EQ(g_spin.nFeature3, c.f3) << c.what;
        EXPECT_EQ(g_spin.nPay, c.linePay + c.f1 + c.f3) << c.what;
        // firstScrCnt was set to -1 before the spin, so a 0 here shows that the spin wrote it,
        // which must happen exactly when a bonus paid.
        EXPECT_EQ(g_spin.firstScrCnt == 0, c.f1 + c.f3 > 0) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, 0) << c.what;
        EXPECT_EQ(g_spin.lineflag[1], 0) << c.what;
    }
}

TEST_F(Zplk, NumberDigitsFromTheirWords)
{
    // Each word picks one digit: w0 the hundreds, w1 the tens, w2 the units. The words 0, 0, 0
    // give the digits 0, 3 and 5, so the number is 35 and pays 105 at bet 3.
    struct Case {
        int32_t w0, w1, w2, number;
    } cases[] = {{0, 0, 0, 35}, {5, 5, 5, 279}, {3, 1, 2, 168}, {2, 2, 1, 68}, {4, 2, 0, 165}};
    for (const Case& c : cases) {
        clearSpin();
        line0({0x400, 0x800, 0x1000, 0x4, 0x8}, 3, {c.w0, c.w1, c.w2});
        EXPECT_EQ(g_spin.nFeature1, c.number * 3) << c.number;
        EXPECT_EQ(100 * g_spin.bnsSpecial[0] + 10 * g_spin.bnsSpecial[1] + g_spin.bnsSpecial[2], c.number);
    }
}

TEST_F(Zplk, DrawerBonusOpenings)
{
    // Every opened drawer adds its own prize, the one holding the key too. With a run of three,
    // drawer 1 is worth 40, drawer 2 50 and drawer 4 75, so a first pick of drawer 4 and a key in
    // drawer 1 that opens drawers 1 and 2 make 75 + 40 + 40 + 50.
    struct Case {
        const char* what;
        int run;
        int32_t w[5]; // result words 3-7
        int32_t sum;
        std::vector<int32_t> shown; // onScrItem from 0: drawer, content pairs
    } cases[] = {
        {"the first drawer ends it", 3, {20, 0, 1, 1, 1}, 50, {2, 2}},
        {"a run of four pays its column", 4, {20, 0, 1, 1, 1}, 170, {2, 3}},
        {"a second pick with a prize", 3, {50, 0, 2, 95, 0}, 75 + 130, {4, 1, 8, 7}},
        {"a second pick on a key opens its group from slot 2",
         3,
         {50, 0, 2, 10, 2},
         75 + 40 + 40 + 50,
         {4, 1, 1, 4, 1, 7, 2, 2}},
        // Scenario 7: group 0 holds 7 6 4; the key 4 opens group 0, whose 6
        // opens group 2 from slot 3; drawer 3 (the key) stays shut.
        {"a key inside a key's group",
         3,
         {10, 7, 2, 1, 1},
         40 + 40 + 50 + 120 + 130 + 150,
         {1, 4, 1, 7, 2, 6, 7, 7, 8, 7, 9, 2}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window win;
        // The fourth symbol sets the run: the wild 0x80 stretches it to four, while 0x4 ends it at
        // three.
        win.onLine(kLinesCoded[0], {0x200, 0x200, 0x200, c.run == 4 ? 0x80u : 0x4u, 0x4});
        // The three leading words fill the places of the digit words, so that w lands on words 3
        // to 7.
        shown.spin(win, 2, 1, {1, 1, 1, c.w[0], c.w[1], c.w[2], c.w[3], c.w[4]});
        EXPECT_EQ(g_spin.lineflag[0], 20 + c.run) << c.what;
        EXPECT_EQ(competeSum(), c.sum) << c.what;
        EXPECT_EQ(g_spin.nFeature3, c.sum * 2) << c.what;
        EXPECT_EQ(g_spin.nPay, c.sum * 2) << c.what;
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(g_spin.onScrItem[i], c.shown[i]) << c.what << " item " << i;
    }
}

// Every scenario, every first drawer and every second pick: the bonus ends,
// stays inside its slots and pays what it shows.
TEST_F(Zplk, EveryDrawerOpeningEndsInsideItsSlots)
{
    // These values fit the picks in the test above: 20 lies between 16 and 31 and opens drawer 2,
    // 50 lies between 46 and 59 and opens drawer 4.
    const int32_t drawers[9] = {0, 16, 31, 46, 59, 72, 83, 90, 96};
    int opened = 0;
    for (int n = 3; n <= 5; ++n)
        for (int32_t v = 0; v < 40; ++v)
            for (int32_t d : drawers)
                for (int32_t k = 0; k < 3; ++k)
                    for (int32_t d2 : drawers)
                        for (int32_t k2 = 0; k2 < 3; ++k2) {
                            // onScrItem carries the words in and the opened drawers out, so it has
                            // to be refilled before every call.
                            std::fill(std::begin(g_spin.onScrItem), std::end(g_spin.onScrItem), 0);
                            g_spin.onScrItem[0] = d, g_spin.onScrItem[1] = v, g_spin.onScrItem[2] = k,
                            g_spin.onScrItem[3] = d2, g_spin.onScrItem[4] = k2;
                            // At a bet of 1 nFeature3 must equal the plain sum of the prizes.
                            g_spin.betpl = 1;
                            MITBBonus(g_spin, n);
                            ASSERT_EQ(g_spin.nFeature3, competeSum());
                            ASSERT_GE(g_spin.onScrItem[0], 1);
                            ASSERT_LE(g_spin.onScrItem[0], 9);
                            opened += g_spin.compete[4] != 0;
                        }
    // Guards against a hollow pass: at least one opening must have put a prize as far on as
    // compete[4].
    EXPECT_GT(opened, 0);
}

TEST_F(Zplk, ScatterPaysTheTotalBetAndEarnsARespin)
{
    // The bet is 3 on 7 lines, 21 in total, so three reels pay 2 * 21 = 42. The respin does not
    // grow with the count: three, four and five reels each earn one.
    struct Case {
        int reels;
        int32_t times, respins;
    } cases[] = {{2, 0, 0}, {3, 2, 1}, {4, 10, 1}, {5, 40, 1}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // Even reels take the symbol above the stop and odd reels below it. From reel 2 on, 0x80
        // stands in for 0x100 and must count as a scatter too.
        for (int r = 0; r < c.reels; ++r)
            (r % 2 ? w.below : w.above)[r] = r >= 2 ? 0x80 : 0x100;
        shown.spin(w, 3, 7);
        EXPECT_EQ(g_spin.nFeature2, c.times * 21) << c.reels;
        EXPECT_EQ(g_spin.nPay, c.times * 21) << c.reels;
        EXPECT_EQ(m.respinsGranted(g_spin, false), c.respins) << c.reels;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial2[r], r < c.reels ? (r % 2 ? 2 : 1) : -1) << c.reels << " reel " << r;
        EXPECT_EQ(g_spin.posSpecial3[0], -1);
    }
}

TEST_F(Zplk, RespinsStandOnTheRespinStrips)
{
    const v2Data& d = m.data();
    // An ASSERT, because the loops below read through this pointer.
    ASSERT_NE(d.respinStrips, nullptr);
    int drawerSymbols = 0;
    // A drawer symbol weighs 1 on reel 1 and 100 elsewhere, so a total of 1 proves there is
    // exactly one and that it is on reel 1.
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < d.nodes[r]; ++k)
            drawerSymbols += d.respinStrips[r * d.stride + k].symbol == 0x200 ? (r == 1 ? 1 : 100) : 0;
    EXPECT_EQ(drawerSymbols, 1);
    for (int r = 2; r <= 3; ++r) {
        int base = 0, again = 0;
        for (int k = 0; k < d.nodes[r]; ++k) {
            base += (d.strips[r * d.stride + k].symbol & mchZPLK::kScatter) != 0;
            again += (d.respinStrips[r * d.stride + k].symbol & mchZPLK::kScatter) != 0;
        }
        EXPECT_GT(again, base) << r;
    }
    window w;
    w.onLine(kLinesCoded[0], {0x1, 0x1, 0x1, 0x4, 0x4});
    shown.respinSpin(w, 2, 1);
    EXPECT_EQ(g_spin.g_linewon[0], 400);
    EXPECT_EQ(g_spin.nPay, 400);
}

} // namespace

} // namespace zplk_test_unit
