// Machines 8018 and 8023: 8018's multiplier wilds and vine climb; 8023's
// bit-28 wild, video-bonus runs and wallet scatter.
#include <gtest/gtest.h>

#include "linePayMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace keldripWevorka_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Keldrip = shownFixture<mchKELDRIP>;

// The 0x200 on reel 2 takes word 0 and the one on reel 4 word 1; here 0 and 4 give a factor of 2
// and 1 gives 3. The code is the run's length, plus ten times the first factor, plus a hundred
// times the second: 5 + 20 + 300 = 325. Both orders pay 3000, so only the code tells them apart.
TEST_F(Keldrip, MultiplierWildsCarryOnlyTheirSymbols)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        std::initializer_list<int32_t> words;
        int32_t pay, code;
    } cases[] = {
        {"both wilds, 2 then 3", {0x8, 0x200, 0x8, 0x200, 0x8}, {4, 1}, 500 * 2 * 3, 5 + 20 + 300},
        {"both wilds, 3 then 2", {0x8, 0x200, 0x8, 0x200, 0x8}, {1, 0}, 500 * 3 * 2, 5 + 30 + 200},
        {"one wild on a three", {0x10, 0x200, 0x10, 0x2, 0x4}, {1}, 60 * 3, 3 + 30},
        {"reel 4's wild alone on a four", {0x40, 0x40, 0x40, 0x200, 0x1}, {0, 0}, 40 * 2, 4 + 200},
        {"reel 1 not carried", {0x1, 0x200, 0x1, 0x200, 0x2}, {1, 1}, 2, 1},
        {"no wild", {0x100, 0x100, 0x100, 0x100, 0x100}, {1, 1}, 50, 5},
    };
    for (const Case& c : cases) {
        spinLine(kLinesCoded[0], c.line, 2, 1, c.words);
        EXPECT_EQ(g_spin.nPay, c.pay * 2) << c.what;
        EXPECT_EQ(g_spin.lineflag[0], c.code) << c.what;
    }
}

// The vines list the path, and a marker from 21 to 24 in it adds nothing to the total. In the
// first case 8, 15, 19 and 20 pay 10, 17, 24 and 50, or 101, which is 1818 on a stake of 2 x 9. A
// 0 in the first place is a real vine that pays 2, while zeros after an end marker are unused
// places.
TEST_F(Keldrip, VineClimbByTheWords)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words; // from word 0
        int32_t total;
        int32_t vines[5];
    } cases[] = {
        {"marker 21 climbs on to the top", {0, 0, 8, 2, 0, 0, 1, 0, 1, 0}, 10 + 17 + 24 + 50, {8, 21, 15, 19, 20}},
        {"marker 22 ends at the second vine", {0, 0, 3, 2, 1}, 5, {3, 22, 0, 0, 0}},
        {"a pair, a pair, then the end marker 23", {0, 0, 0, 1, 1, 1, 0, 1, 2}, 2 + 15 + 19, {0, 13, 16, 23, 0}},
        {"the top missed", {0, 0, 4, 0, 2, 0, 0, 0, 0, 1}, 6 + 12 + 16 + 22, {4, 11, 14, 18, 24}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // The three 0x400 stand on different rows, so the climb opens without a line.
        w.stop[0] = w.above[2] = w.below[4] = 0x400;
        shown.spin(w, 2, 9, c.words);
        EXPECT_EQ(g_spin.nFeature1, c.total * 2 * 9) << c.what;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1) << c.what;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(g_spin.bnsSpecial[i], c.vines[i]) << c.what << " " << i;
    }
}

constexpr uint32_t kWevWild = mchWEVORKA::kWild, kWevBlank = 0x4000; // kWevBlank: a symbol nothing pays

class Wevorka : public shownFixture<mchWEVORKA> {
protected:
    // Gives a window whose fifteen cells hold a symbol that pays nothing, so a result can come
    // only from what the test puts in afterwards.
    static window filled()
    {
        window w;
        for (int r = 0; r < 5; ++r)
            w.above[r] = w.stop[r] = w.below[r] = kWevBlank;
        return w;
    }
};

// A run from the right is coded as length plus 5, so four give 9. The last case has a run code of
// 3 and no pay, since its symbol opens the video bonus instead.
TEST_F(Wevorka, BitTwentyEightIsTheWild)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t pay, code;
    } cases[] = {
        {"five wilds", {kWevWild, kWevWild, kWevWild, kWevWild, kWevWild}, 6666, 5},
        {"wilds from the right", {kWevBlank, 0x2000, 0x2000, kWevWild, kWevWild}, 11, 9},
        {"wilds fill a three", {kWevWild, kWevWild, 0x80, kWevBlank, kWevBlank}, 11, 3},
        {"the video-bonus symbol pays no line", {0x1, 0x1, 0x1, kWevBlank, kWevBlank}, 0, 3},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w = filled();
        w.onLine(kLinesTwentyFive[0], c.line);
        shown.spin(w, 1, 1);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
    }
    // These checks read what the final case left in g_spin, so the video-bonus case has to stay
    // last in the table.
    EXPECT_EQ(g_spin.nFeature2, 1);
    EXPECT_EQ(g_spin.specialLine1, 0);
    const int32_t rows[5] = {0, 0, 0, -1, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial[r], rows[r]);
}

// The wallets need neither a line nor neighbouring reels. The award is 40 x 3 x 25 = 3000, paid
// once although 25 lines are in play.
TEST_F(Wevorka, WalletsPayOncePerSpinByTheStake)
{
    window w = filled();
    w.above[0] = w.stop[2] = w.below[3] = 0x2;
    shown.spin(w, 3, 25, {6}); // 6 mod 4 = 2: 40 times the stake
    EXPECT_EQ(g_spin.nFeature1, 40 * 3 * 25);
    EXPECT_EQ(g_spin.nPay, g_spin.nFeature1);
    // The row codes are 0 for the stop row, 1 for the one above, 2 for the one below and -1 for a
    // reel without a wallet.
    const int32_t rows[5] = {1, -1, 0, 2, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial2[r], rows[r]);
}

} // namespace

} // namespace keldripWevorka_test_unit
