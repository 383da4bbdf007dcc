// Machines 8017 and 8016: lines matched from reel 1 with codes in lineflag;
// 8017's toppings bonus, whips and cherries; 8016's adjacent scatters, its
// bonus draw and the firecracker meter shared by all its players.
#include <gtest/gtest.h>

#include "linePayMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace nibzPluk_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Nibz = shownFixture<mchNIBZ>;

TEST_F(Nibz, LinesMatchFromReelOneOnly)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        // pay is for one coin and is tripled by the bet below. code is what lineflag must hold,
        // and it tells rows apart beyond their length: four 0x10 with a topping among them give
        // 44.
        int32_t pay, code;
    } cases[] = {
        {"one 0x1 on reel 1", {0x1, 0x2, 0x4, 0x2, 0x4}, 2, 1},
        {"0x1 on reel 5 only", {0x2, 0x4, 0x2, 0x4, 0x1}, 0, 0},
        {"a double topping between 0x8", {0x8, 0x8, 0x200, 0x8, 0x8}, 300, 35},
        {"a topping row before the plain four", {0x10, 0x10, 0x100, 0x10, 0x2}, 50, 44},
        {"five 0x40", {0x40, 0x40, 0x40, 0x40, 0x40}, 100, 5},
    };
    for (const Case& c : cases) {
        spinLine(kLinesCoded[0], c.line, 3, 1);
        EXPECT_EQ(g_spin.nPay, c.pay * 3) << c.what;
        EXPECT_EQ(g_spin.lineflag[0], c.code) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], 0) << c.what << ": the line plane is not written";
    }
}

TEST_F(Nibz, ToppingsBonusPaysTheSameOnEveryLineThatReachesIt)
{
    // Four picks; toppings dealt in deck order with multipliers 2, 2, 3, 1;
    // the third is lost.
    window w;
    // Reels 4 and 5 break both runs at three, so the two lines reach the bonus with the same
    // combination.
    w.onLine(kLinesCoded[0], {0x800, 0x800, 0x800, 0x2, 0x4});
    w.onLine(kLinesCoded[1], {0x800, 0x800, 0x800, 0x4, 0x2});
    shown.spin(w, 2, 2, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2});
    // Three of the four toppings are kept: 50 + 50 + 60 = 160 a coin. At 2 coins each line gets
    // 320, and the spin pays 640 because the bonus is paid on both lines.
    const int32_t total = 25 * 2 + 25 * 2 + 60;
    EXPECT_EQ(g_spin.onScrItem[0], total * 2);
    EXPECT_EQ(g_spin.onScrItem[1], total * 2);
    EXPECT_EQ(g_spin.nPay, 2 * total * 2);
    EXPECT_EQ(g_spin.nFeature2, 3);
    EXPECT_EQ(g_spin.lineflag[1], 83);
    const int32_t dealt[11] = {4, 21, 21, 0, 13, 14, 14, 15, 15, 16, 26};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(g_spin.posSLine[i], dealt[i]) << i;
}

TEST_F(Nibz, WhipsCountReelsNotAdjacency)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        // One value for each whip shown, then -1 in the unused slots. The first value alone is
        // paid; the others are just recorded.
        int32_t values[5];
    } cases[] = {
        {"the base first", {0, 20}, {3, 3, 5, -1, -1}},
        {"a special award first", {2, 15, 3}, {12, 3, 3, -1, -1}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // Reels 1, 3 and 5 with gaps between them and three different rows, so a rule that needed
        // neighbouring reels would find no three.
        w.above[0] = w.stop[2] = w.below[4] = 0x80;
        shown.spin(w, 2, 9, c.words);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(g_spin.posSpecial3[i], c.values[i]) << c.what << " " << i;
        // The stake is 2 * 9 = 18, so the base of 3 pays 54 and the special award of 12 pays 216.
        EXPECT_EQ(g_spin.nFeature3, c.values[0] * 2 * 9) << c.what;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature3) << c.what;
        // Rows are recorded as 0 for the stop row, 1 for above and 2 for below, with -1 on a reel
        // without a whip.
        const int32_t rows[5] = {1, -1, 0, -1, 2};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial2[r], rows[r]) << c.what;
    }
}

TEST_F(Nibz, CherriesPayTheirDessertsAndPicks)
{
    window w;
    w.stop[0] = w.stop[1] = w.below[3] = 0x400;
    shown.spin(w, 1, 5, {0, 9, 5, 0}); // three picks: desserts 5, 3, 0
    EXPECT_EQ(g_spin.bnsSpecial[0], 3);
    // The awards add up to 10 a coin staked, and 1 coin on 5 lines makes 50. posSpecial3 holds the
    // desserts picked, not these amounts.
    EXPECT_EQ(g_spin.nFeature1, (0 + 5 + 2 + 3) * 5);
    EXPECT_EQ(g_spin.nPay, g_spin.nFeature1);
    const int32_t desserts[5] = {5, 3, 0, -1, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g_spin.posSpecial3[i], desserts[i]);
}

class Pluk : public shownFixture<mchPLUK> {
protected:
    // Spins with no symbols placed in the window, so that the stake is what moves the meter.
    void spinPlain(int32_t bet, int32_t lineCount)
    {
        window w;
        shown.spin(w, bet, lineCount);
    }
};

TEST_F(Pluk, AdjacentScattersPayTheirLevel)
{
    struct Case {
        const char* what;
        uint32_t symbol;
        // Reels counted from 0, both ends included.
        int first, last;
        int32_t word0, perStake;
    } cases[] = {
        {"0x200 over reels 2-4", 0x200, 1, 3, 0, 3 + 5},
        {"0x200 over all five", 0x200, 0, 4, 4997, 100 + 50},
        {"0x400 over reels 2-5", 0x400, 1, 4, 9999, 25 + 125},
        {"0x800 over reels 1-2", 0x800, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        for (int r = c.first; r <= c.last; ++r)
            (r % 2 ? w.above : w.below)[r] = c.symbol;
        shown.spin(w, 2, 5, {c.word0});
        // The meter is shared and may hold something from other tests, so its part is taken out
        // before the scatter pay is compared.
        EXPECT_EQ(g_spin.nPay - g_spin.nFeature3, c.perStake * 10) << c.what;
        for (int r = 0; r < 5 && c.perStake; ++r) {
            EXPECT_EQ(g_spin.posSpecial[r], r < c.first || r > c.last ? -1 : r % 2 ? 1 : 2) << c.what;
        }
    }
}

TEST(PlukRun, TheFirstOfEqualRunsIsKept)
{
    clearSpin();
    for (int& v : g_spin.RR)
        v = int32_t(kBlankSymbol);
    // Two runs of equal length, reels 1-2 and reels 4-5, with a gap on reel 3. The result must
    // give the rows of the first pair and -1 everywhere else.
    g_spin.RR[0] = g_spin.RR[1] = g_spin.RR[3] = g_spin.RR[4] = 0x200;
    int32_t out[5];
    EXPECT_EQ(CalcAdjacentScatter(g_spin, 0x200, out), 2);
    const int32_t rows[5] = {0, 0, -1, -1, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(out[r], rows[r]);
}

TEST_F(Pluk, MeterFillsByTheStakeAndWildsOnBothEndsFireIt)
{
    window fuse;
    fuse.stop[0] = fuse.below[4] = 0x1000;
    shown.spin(fuse, 1, 1); // empties whatever earlier spins left
    // Read after the firing spin, and not assumed to be 0: firing empties the firecrackers, but
    // coins short of the next one may remain.
    int32_t start = plukCreditCount();
    // 25 coins make one firecracker, so the count of loose coins comes back to where it began. The
    // three spins of 5 * 5 that follow add one each.
    for (int i = 0; i < 25; ++i)
        spinPlain(1, 1);
    EXPECT_EQ(plukFirecrackers(), 1);
    EXPECT_EQ(plukCreditCount(), start);
    for (int i = 0; i < 3; ++i)
        spinPlain(5, 5);
    EXPECT_EQ(plukFirecrackers(), 4);
    {
        // Constructing a second machine must not reset the meter, since it belongs to the game and
        // not to the object.
        mchPLUK another; // another player choosing the machine
        EXPECT_EQ(plukFirecrackers(), 4);
    }
    clearSpin();
    // The firing spin's own coin goes in before the meter pays: with 24 loose coins it completes a
    // fifth firecracker. The count has to be read before that spin changes it.
    const int32_t owed = 4 + (plukCreditCount() == 24); // this spin's coin may add one
    shown.spin(fuse, 1, 1);
    EXPECT_EQ(g_spin.nFeature3, owed);
    EXPECT_EQ(g_spin.nPay, 2 + owed) << "the wild alone on reel 1 pays, the meter pays coins";
    EXPECT_EQ(plukFirecrackers(), 0);
}

} // namespace

} // namespace nibzPluk_test_unit
