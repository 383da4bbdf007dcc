// The ninth-line progressive machine on chosen windows: the jackpot line,
// the one-feature-a-spin rule, the shopping spot draws, sandwich, crash and
// the coin scatter runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <set>
#include <vector>

#include "../../../tests/testSpin.h"
#include "video1Kit.h"
#include "video1Machines.h"

namespace wexfod_test_unit {

namespace {

using namespace QV_SERVER_NS;

using namespace QV_SERVER_NS::videotest;

// Plays chosen windows on machine 3001 and reads pays, features and positions from the shared
// g_spin after each run. Symbols are single bits, so one stop can carry two of them. The words
// passed to run fix the draws: the first sets the crash prize, the second the number of spots and
// the fourth the multiplier. Position arrays give the row per reel: 0 stop, 1 above, 2 below, -1
// none.
constexpr uint32_t J = 0x1, BAG = 0x8000, SAND = 0x4000, COIN = 0x10000;

using wexfod = jackpotTest<mchWEXFOD, 3001>;

window jackpotOnLineNine()
{
    return onLineNine(J);
}

TEST_F(wexfod, AHitSavesTheNewStartTimeAtOnce)
{
    // At 5 cents a second, 1000 seconds add 5000 cents to the start value, and the hit must pay
    // them.
    slotstest::world().wall += 1000;
    run(jackpotOnLineNine(), 1, 9);
    ASSERT_EQ(g_spin.bJackpotHit, 1);
    EXPECT_EQ(g_spin.nJackpot.inCents(), int64_t(mchWEXFOD::kStartValue) + 5 * 1000);
    std::FILE* f = std::fopen(dataFile("pemjp.dat").c_str(), "rb");
    ASSERT_NE(f, nullptr) << "no start time saved on the hit";
    std::string bytes(64, '\0');
    // Cuts the buffer to what was really read, so an empty or short file fails the comparison
    // below and does not match on padding.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::string record;
    // The record is the machine id and then the clock at the hit, four bytes each; growth counts
    // anew from that time.
    slotstest::be32(record, 3001);
    slotstest::be32(record, uint32_t(slotstest::world().wall));
    EXPECT_EQ(bytes.substr(0, 8), record);
}

TEST_F(wexfod, fiveJackpotSymbolsOnLineNineWinTheProgressive)
{
    expectJackpotOnLineNine(J, 5);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_LT(g_spin.nJackpot.inCents(), int64_t(mchWEXFOD::kStartValue) + 5 * 60)
        << "a fresh start grows 5 cents a second";

    run(jackpotOnLineNine(), 5, 8);
    EXPECT_EQ(g_spin.bJackpotHit, 0) << "line 9 not bet";
    EXPECT_EQ(g_spin.linewithJP, -1);
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(wexfod, fiveJackpotSymbolsOnAnotherLinePayTheTopAward)
{
    window w;
    std::fill(w.stop, w.stop + 5, J);
    run(w, 2, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 20000);
    EXPECT_EQ(g_spin.nPay, 20000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    EXPECT_EQ(g_spin.bJackpotHit, 0);
    EXPECT_EQ(g_spin.linewithJP, -1);
    EXPECT_EQ(g_spin.nJackpot.inCents(), 0);
}

TEST_F(wexfod, shoppingBeatsSandwichAndCrashAndOneSpotPaysOne)
{
    window w;
    // The window meets three features at once: bags on reels 1 to 3, sandwich on 2 to 4, crash on
    // 1, 3 and 5. Only shopping may pay.
    w.stop[0] = w.stop[1] = w.stop[2] = BAG;
    w.above[1] = w.above[2] = w.above[3] = SAND;
    w.below[0] = 0x800;
    w.below[2] = 0x1000;
    w.below[4] = 0x2000;
    // Spot word below 2000 draws one spot; multiplier word 3 gives 5.
    run(w, 3, 9, {1, 1999, 1, 3});
    // One spot worth 1, times multiplier 5, times 3 coins; the 9 lines do not count here.
    EXPECT_EQ(g_spin.nFeature2, 15);
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nFeature3, 0);
    EXPECT_EQ(g_spin.nPay, 15);
    EXPECT_EQ(g_spin.onScrItem[0], 1);
    EXPECT_EQ(g_spin.onScrItem[1], 5);
    EXPECT_EQ(g_spin.specialLine2, 0);
    EXPECT_EQ(std::vector<int32_t>(g_spin.posSpecial2, g_spin.posSpecial2 + 5),
              (std::vector<int32_t>{0, 0, 0, -1, -1}));
}

int32_t sum(const std::vector<int32_t>& v)
{
    int32_t s = 0;
    for (int32_t x : v)
        s += x;
    return s;
}

TEST_F(wexfod, shoppingValueTableFollowsTheBagsOnReelsFourAndFive)
{
    // The three value tables sum to 219, 289 and 359, so at multiplier 2 the prizes differ (438,
    // 578 and 718) and a wrong table cannot pass.
    const std::vector<int32_t> v1{2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 10, 15, 20, 25, 40, 50};
    const std::vector<int32_t> v2{2, 3, 4, 5, 6, 9, 10, 10, 15, 15, 20, 25, 30, 40, 45, 50};
    const std::vector<int32_t> v3{2, 3, 4, 5, 10, 10, 15, 15, 20, 25, 30, 35, 40, 45, 50, 50};
    struct {
        uint32_t s4, s5;
        const std::vector<int32_t>* values;
        int32_t pos3, pos4;
    } cases[] = {
        {BAG, BAG, &v3, 0, 0},
        {BAG, B, &v2, 0, -1},
        {B, BAG, &v1, -1, -1},
        {B, B, &v1, -1, -1},
    };
    for (const auto& c : cases) {
        window w;
        w.stop[0] = w.stop[1] = w.stop[2] = BAG;
        w.stop[3] = c.s4;
        w.stop[4] = c.s5;
        // 17 spots (word 9999): every value picked once; multiplier 2.
        // Any words pick every value once.
        run(w, 1, 9,
            {1,        9999,     1,        1,        7000021,  8000024,  9000027,  10000030, 11000033, 12000036,
             13000039, 14000042, 15000045, 16000048, 17000051, 18000054, 19000057, 20000060, 21000063, 22000066});
        EXPECT_EQ(g_spin.onScrItem[0], 17);
        EXPECT_EQ(g_spin.onScrItem[1], 2);
        EXPECT_EQ(g_spin.nFeature2, 2 * sum(*c.values));
        // A multiset, since the picking order depends on the words and the tables hold repeated
        // values such as 5, 10 or 15, which a set would merge.
        std::multiset<int32_t> shown(g_spin.onScrItem + 2, g_spin.onScrItem + 18),
            table(c.values->begin(), c.values->end());
        EXPECT_EQ(shown, table);
        EXPECT_EQ(g_spin.posSpecial2[3], c.pos3);
        EXPECT_EQ(g_spin.posSpecial2[4], c.pos4);
    }
}

TEST_F(wexfod, sandwichPaysTheTotalBetAndStopsTheCrash)
{
    window w;
    w.above[1] = SAND;
    w.stop[3] = SAND;
    w.below[0] = 0x800;
    // One stop carries both the sandwich symbol and the middle crash symbol, so the crash is
    // complete as well and must give way.
    w.below[2] = SAND | 0x1000;
    w.below[4] = 0x2000;
    // One spot, multiplier 2 % 3 + 1 = 3, total bet 9.
    run(w, 1, 9, {1, 1, 0, 2});
    EXPECT_EQ(g_spin.nFeature3, 27);
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nPay, 27);
    EXPECT_EQ(g_spin.posSpecial2[1], 1);
    EXPECT_EQ(g_spin.posSpecial2[2], 2);
    EXPECT_EQ(g_spin.posSpecial2[3], 0);
}

TEST_F(wexfod, crashPaysOnReelsOneThreeAndFive)
{
    window w;
    w.below[0] = 0x800;
    w.above[2] = 0x1000;
    w.stop[4] = 0x2000;
    struct {
        int32_t word;
        // Word 10001 must pay the same as word 1. The multiple applies to the total bet of 18, so
        // word 1202 pays 4 * 18 = 72.
        int32_t multiple;
    } cases[] = {{1, 2}, {10001, 2}, {1202, 4}, {9999, 100}};
    for (auto c : cases) {
        run(w, 2, 9, {c.word});
        EXPECT_EQ(g_spin.nFeature1, c.multiple * 18) << c.word;
        EXPECT_EQ(g_spin.nPay, c.multiple * 18) << c.word;
        EXPECT_EQ(std::vector<int32_t>(g_spin.posSpecial, g_spin.posSpecial + 5),
                  (std::vector<int32_t>{2, -1, 1, -1, 0}));
    }
    w.stop[4] = B;
    run(w, 2, 9, {1});
    EXPECT_EQ(g_spin.nFeature1, 0) << "reel 5 missing";
}

TEST_F(wexfod, coinScatterPaysAdjacentRuns)
{
    struct {
        int reels;
        // Only the longest run pays: 0b11011 holds two pairs yet gives 2 once, and 0b10101 has no
        // neighbours and gives nothing. The total bet is 3 * 5 = 15.
        int32_t multiple;
    } cases[] = {{0b11111, 200}, {0b11110, 25}, {0b00111, 5}, {0b11011, 2}, {0b00011, 2}, {0b10101, 0}};
    for (auto c : cases) {
        window w;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1 << r))
                w.above[r] = COIN;
        run(w, 3, 5);
        EXPECT_EQ(g_spin.nPay, c.multiple * 15) << c.reels;
    }
}

TEST(wexfodTable, payRowsAsListed)
{
    const lineTable& t = mchWEXFOD::lines();
    EXPECT_EQ(t.count, 73);
    EXPECT_EQ(t.top, 10000);
    EXPECT_EQ(t.rows[0].pay, 10000);
    EXPECT_EQ(t.rows[0].mask[4], 0x1u);
    EXPECT_EQ(t.rows[72].pay, 4);
    // A mask holds a bit for each symbol allowed on that reel, so 0x402 accepts two symbols and
    // 0xFFFFFFFF accepts anything.
    EXPECT_EQ(t.rows[72].mask[1], 0x402u);
    EXPECT_EQ(t.rows[72].mask[2], 0xFFFFFFFFu);
}

} // namespace

} // namespace wexfod_test_unit
