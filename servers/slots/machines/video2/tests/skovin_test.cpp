// Machine 8005: coded lines with drawn multiples and the feature row in
// place of short runs; respins that pay symbol groups by the reels showing
// them and keep the leading group's reels, in the machine's own state.
#include <gtest/gtest.h>

#include "skovinMachine.h"
#include "v2Kit.h"
#include "v2Lines.h"

namespace skovin_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

class Skovin : public shownTest<mchSKOVIN> {
protected:
    // A window with s on the stop row of each reel (0: blank).
    static window stops(std::initializer_list<uint32_t> s)
    {
        window w;
        int r = 0;
        for (uint32_t v : s)
            w.stop[r++] = v ? v : B;
        return w;
    }
    // Compares both copies of the holds: the positions shown in g_spin, and the machine's own,
    // which have to survive when another machine writes g_spin. A row number means the reel is
    // held there, -1 that it is free.
    void expectHolds(std::initializer_list<int32_t> rows, const char* what)
    {
        int r = 0;
        for (int32_t row : rows) {
            EXPECT_EQ(g_spin.posSpecial[r], row) << what << " reel " << r;
            EXPECT_EQ(m.holds()[r], row) << what << " reel " << r;
            ++r;
        }
    }
};

// On multiplied runs lineflag is step * 1000 + group code * 10 + run length, and nFeature2 is the
// plain pay plus the step. For the run of four at 3 coins, 80 * 3 = 240 is doubled at step 1 to
// 480, giving 1034 and 241. The feature row pays 1 a coin in place of a short wild run: at 5 coins
// one wild would pay 10, but the row pays 5.
TEST_F(Skovin, LinesMultiplesAndTheFeatureRow)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> s;
        int32_t bet, word0, pay, flag, f1, f2, f3;
    } cases[] = {
        {"top: five wilds", {0x1, 0x1, 0x1, 0x1, 0x1}, 2, 12, 2000, 15, 0, 0, -1},
        {"0x3 run of three, step 0", {0x2, 0x2, 0x2, 0x8, 0x10}, 1, 13, 40, 23, 0, 40, -1},
        {"0x3 run of three, step 4", {0x2, 0x2, 0x2, 0x8, 0x10}, 1, 12, 200, 4023, 0, 44, -1},
        {"0x5 run of four with a wild, step 1", {0x4, 0x1, 0x4, 0x4, 0x8}, 3, 4, 480, 1034, 0, 241, -1},
        {"0x5 run of five, step 2", {0x4, 0x4, 0x4, 0x4, 0x4}, 1, 9, 1200, 2035, 0, 402, -1},
        {"0x9 runs are not multiplied", {0x8, 0x8, 0x8, 0x2, 0x2}, 2, 12, 30, 43, 0, 0, -1},
        {"one wild, then the feature symbols", {0x1, 0x2, 0x400, 0x800, 0x1000}, 5, 12, 5, 203, 4, 0, 0},
        {"two wilds, then the feature symbols", {0x1, 0x1, 0x400, 0x800, 0x1000}, 1, 12, 1, 203, 4, 0, 0},
        {"the feature symbols alone", {0x2, 0x4, 0x400, 0x800, 0x1000}, 2, 12, 2, 203, 4, 0, 0},
        {"one wild without the feature", {0x1, 0x2, 0x400, 0x800, 0x4}, 1, 12, 2, 11, 0, 0, -1},
        {"nothing", {0x2, 0x4, 0x8, 0x10, 0x20}, 1, 12, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        clearSpin();
        line0(c.s, c.bet, {c.word0});
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.g_linewon[0], c.pay) << c.what;
        EXPECT_EQ(g_spin.lineflag[0], c.flag) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.f1) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.f2) << c.what;
        EXPECT_EQ(g_spin.nFeature3, c.f3) << c.what;
        // After a paid spin the respins granted are those in nFeature1, 4 for the feature row and
        // 0 otherwise.
        EXPECT_EQ(m.respinsGranted(g_spin, false), c.f1) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, 0) << c.what;
        EXPECT_EQ(g_spin.onScrItem[0], c.word0) << c.what;
        expectHolds({-1, -1, -1, -1, -1}, c.what);
    }
}

// A group's lineflag has the reel count as its last digit and then one digit per reel, starting
// with reel 0: reels 0, 1 and 3 give 10 + 100 + 10000 + 3 = 10113. Pay goes by the coins on a line
// and not by the total bet, so 80 is multiplied by 2 and not by 18.
TEST_F(Skovin, RespinsPayGroupsByReelsShown)
{
    struct Case {
        const char* what;
        window w;
        int32_t pay;
        std::vector<std::pair<int, int32_t>> flags; // group, lineflag
        std::initializer_list<int32_t> holds;
    } cases[] = {
        {"0x1 on reels 0, 1 and 3 leads", stops({0x1, 0x1, 0, 0x1, 0}), 80 * 2, {{0, 10113}}, {0, 0, -1, 0, -1}},
        {"a tie goes to the first; a silent second drops its flag",
         stops({0x2, 0x2, 0x4, 0x4, 0}),
         0,
         {{1, 112}, {2, 0}, {0, 0}},
         {0, 0, -1, -1, -1}},
        {"a paying pair of wilds keeps its flag",
         stops({0x1, 0x4, 0x4, 0x4, 0x1}),
         5 * 2 + 20 * 2,
         {{0, 100012}, {2, 11103}},
         {-1, 0, 0, 0, -1}},
        {"the feature symbols pay once on three reels",
         stops({0, 0, 0x400, 0x800, 0x1000}),
         2,
         {{10, 111003}},
         {-1, -1, -1, -1, -1}},
        {"a later group does not lead", stops({0x8, 0x8, 0x8, 0x8, 0x8}), 400 * 2, {{3, 111115}}, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        clearSpin();
        // A new machine per case, because holds left by the previous case would keep old symbols
        // on the reels.
        mchSKOVIN fresh;
        shownMachine s(fresh);
        s.spin(c.w, 2, 9, {}, 1);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        for (auto [g, flag] : c.flags)
            EXPECT_EQ(g_spin.lineflag[g], flag) << c.what << " group " << g;
        int r = 0;
        for (int32_t row : c.holds) {
            EXPECT_EQ(g_spin.posSpecial[r], row) << c.what << " reel " << r;
            EXPECT_EQ(fresh.holds()[r], row) << c.what << " reel " << r;
            ++r;
        }
        // A respin grants no further respins, whether or not it paid or held reels.
        EXPECT_EQ(fresh.respinsGranted(g_spin, true), 0) << c.what;
    }
}

TEST_F(Skovin, HeldReelsKeepTheirSymbols)
{
    window first = stops({0x1, 0x1, 0, 0x1, 0});
    // Placed off the stop row to show later that a hold keeps the whole reel, not just its middle
    // symbol.
    first.below[1] = 0x40;
    shown.spin(first, 1, 9, {}, 1);
    expectHolds({0, 0, -1, 0, -1}, "first respin");
    // Another player's machine overwrites the shared window and positions.
    {
        mchSKOVIN other;
        shownMachine o(other);
        o.spin(stops({0x8, 0x8, 0x8, 0x8, 0x8}), 1, 9, {}, 1);
    }
    window all2;
    for (int r = 0; r < 5; ++r)
        all2.above[r] = all2.stop[r] = all2.below[r] = 0x2;
    shown.spin(all2, 1, 9, {}, 1);
    // Reels 0, 1 and 3 keep their 0x1, while the free reels 2 and 4 take 0x2 from the new window.
    const uint32_t expectStop[5] = {0x1, 0x1, 0x2, 0x1, 0x2};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(uint32_t(g_spin.RR[r]), expectStop[r]) << "reel " << r;
    // RR keeps the stop row at 0 to 4, the row above from 5 and the row below from 10, so 11 is
    // below on reel 1 and 5 is the blank above on reel 0.
    EXPECT_EQ(uint32_t(g_spin.RR[10 + 1]), 0x40u);
    EXPECT_EQ(uint32_t(g_spin.RR[5]), B);
    // 0x1 on three reels leads again over 0x2 on two (which pays nothing).
    EXPECT_EQ(g_spin.nPay, 80);
    expectHolds({0, 0, -1, 0, -1}, "second respin");

    // A paid spin starts afresh: no reel is held.
    shown.spin(all2, 1, 9, {1});
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(uint32_t(g_spin.RR[r]), 0x2u) << "reel " << r;
    expectHolds({-1, -1, -1, -1, -1}, "paid spin");
}

// With five reels held nothing would be left to turn, so the next respin drops the holds and takes
// the new window whole. Its five 0x4 pay 400 and are then held in turn.
TEST_F(Skovin, AFullyHeldRespinReleasesEveryReel)
{
    shown.spin(stops({0x1, 0x1, 0x1, 0x1, 0x1}), 1, 9, {}, 1);
    EXPECT_EQ(g_spin.nPay, 1000);
    expectHolds({0, 0, 0, 0, 0}, "all five");
    shown.spin(stops({0x4, 0x4, 0x4, 0x4, 0x4}), 1, 9, {}, 1);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(uint32_t(g_spin.RR[r]), 0x4u) << "reel " << r;
    EXPECT_EQ(g_spin.nPay, 400);
    expectHolds({0, 0, 0, 0, 0}, "all five again");
}

} // namespace

} // namespace skovin_test_unit
