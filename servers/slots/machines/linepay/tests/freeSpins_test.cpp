// Machines 8015 and 8030: the talon, the cliff climb and the free spins of
// 8015; the half-word draws, free spins and pick bonus of 8030; and the free
// spins through the spin driver, owed in the player's ledger and refused
// beyond it.
#include <gtest/gtest.h>

#include <vector>

#include "../../common/tests/driverKit.h"
#include "linePayMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace freeSpins_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Noskret = shownFixture<mchNOSKRET>;

// A word becomes a talon number as word mod 33 plus 1: 32 gives 33, 33 wraps to 1 and 65 gives 33
// again, 67 in sum. Both triggering lines pay that same sum at 3 coins, 201 each and 402 together.
TEST_F(Noskret, TalonPaysTheDrawnSumOnEveryTriggeringLine)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x400, 2, 0x400, 4, 0x400});
    w.onLine(kLinesTwentyFive[1], {0x400, 8, 0x400, 0x10, 0x400});
    shown.spin(w, 3, 2, {32, 33, 65}); // 33, 1 and 33
    EXPECT_EQ(g_spin.nFeature1, (33 << 16) | (1 << 8) | 33);
    EXPECT_EQ(g_spin.onScrItem[0], 67 * 3);
    EXPECT_EQ(g_spin.onScrItem[1], 67 * 3);
    // The line code spells the reels that hold 0x400 as digits: 1, 3 and 5.
    EXPECT_EQ(g_spin.bnsSLine[0], 135);
    EXPECT_EQ(g_spin.bnsSLine[25], 1);
    EXPECT_EQ(g_spin.nPay, 2 * 67 * 3);
}

// The climb is packed into nFeature2 two bits a step, the first step lowest: 2 for a ledge, 1 for
// a prize, 3 for the end. A ledge, a prize and the end make 2 + 4 + 48 = 54. The longest climb
// fills eight steps without a 3.
TEST_F(Noskret, CliffClimbsByTheWordsInOrder)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t code, perCoin;
    } cases[] = {
        {"a ledge, then the end", {3, 4}, 2 | 3 << 2, 100},
        {"a ledge, a prize, then the end", {3, 2, 3}, 2 | 1 << 2 | 3 << 4, 110},
        {"the longest climb sums 350 and pays 500",
         {1, 1, 2, 2, 1, 2, 1},
         1 | 1 << 2 | 2 << 4 | 1 << 6 | 1 << 8 | 2 << 10 | 1 << 12 | 2 << 14,
         500},
        {"310 reaches the ledge bonus", {2, 2, 1, 1}, 1 | 2 << 2 | 2 << 4 | 2 << 6, 460},
        {"an even word after two prizes ends it", {3, 2, 2, 2}, 2 | 1 << 2 | 1 << 4 | 3 << 6, 120},
    };
    for (const Case& c : cases) {
        spinLine(kLinesTwentyFive[0], {0x800, 0x800, 0x800, 0x800, 0x800}, 2, 1, c.words);
        EXPECT_EQ(g_spin.nFeature2, c.code) << c.what;
        EXPECT_EQ(g_spin.onScrItem[0], c.perCoin * 2) << c.what;
        EXPECT_EQ(g_spin.nPay, c.perCoin * 2) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], 5) << c.what << ": five cliffs are a left run";
        EXPECT_EQ(g_spin.bnsSLine[25], 2) << c.what;
    }
}

// A run that ends on reel 5 is coded as its length plus 5, so three 0x200 on reels 3 to 5 give 8
// where a left run would give 3.
TEST_F(Noskret, FreeSpinsFromEitherEndPayNothing)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x1, 0x2, 0x200, 0x200, 0x200});
    shown.spin(w, 1, 1, {13}); // 13 mod 11 + 5
    EXPECT_EQ(g_spin.nFeature3, 7);
    EXPECT_EQ(g_spin.bnsSLine[0], 8);
    EXPECT_EQ(g_spin.bnsSLine[25], 3);
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(Noskret, WildStandsInForPayingSymbolsOnly)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x1, 0x1000, 0x1000, 0x1000, 0x1});
    shown.spin(w, 1, 1);
    EXPECT_EQ(g_spin.nPay, 2500);
    // The first spin left 2500 in the shared g_spin, so it is cleared to make the zeros below
    // belong to the second spin.
    clearSpin();
    w.onLine(kLinesTwentyFive[0], {0x200, 0x1000, 0x200, 0x1000, 0x200});
    shown.spin(w, 1, 1);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.nFeature3, 0) << "a wild never completes a free-spin run";
}

using Gwombs = shownFixture<mchGWOMBS>;

// Three words are on offer and must stay untouched: the count of draws is 0 although the line
// itself pays 300.
TEST_F(Gwombs, ASpinWithoutTriggerDrawsNothing)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x1, 0x1, 0x1, 0x2, 0x2});
    shown.spin(w, 1, 25, {7, 8, 9});
    EXPECT_EQ(m.drawsUsed(), 0);
    EXPECT_EQ(g_spin.nFeature3, 0);
    EXPECT_EQ(g_spin.nPay, 300);
    EXPECT_EQ(g_spin.bnsSLine[25], 7) << "the words sit in the second plane";
}

// One draw takes half a word, the low half first. The 9 in the high half is there to show that it
// has no part in the 20 spins.
TEST_F(Gwombs, FreeSpinRunPaysAsALineAndDrawsOnce)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x200, 0x200, 0x200, 0x2, 0x4});
    shown.spin(w, 2, 1, {(9 << 16) | 3}); // low half 3: 3 x 5 + 5
    EXPECT_EQ(m.drawsUsed(), 1);
    EXPECT_EQ(g_spin.nFeature3, 20);
    EXPECT_EQ(g_spin.nPay, 13 * 2);
    EXPECT_EQ(g_spin.bnsSLine[0], 3);
    EXPECT_EQ(g_spin.specialLine3, 0);
    const int32_t rows[5] = {0, 0, 0, -1, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial3[r], rows[r]);
}

// The draws run on through the halves: 1 for the count of picks, then 3 and 5 for their values.
// With 2 coins a pick pays value x 10 x 2 + 50, so the picks give 110 and 150. The 50 does not
// grow with the coins, as the one-coin 2 x 10 + 50 of the next test shows.
TEST_F(Gwombs, PickBonusPaysItsTotalInsteadOfTheLine)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x400, 0x400, 0x10, 0x10, 0x10});
    // Picks: 1 + 1 = 2; then 3 mod 5 and 5 mod 8.
    shown.spin(w, 2, 1, {(3 << 16) | 1, 5});
    EXPECT_EQ(g_spin.nFeature1, (3 * 20 + 50) + (5 * 20 + 50));
    EXPECT_EQ(g_spin.onScrItem[0], g_spin.nFeature1);
    EXPECT_EQ(g_spin.nPay, g_spin.nFeature1);
    EXPECT_EQ(g_spin.bnsSLine[0], 8);
    // Unused places hold -1, and the pick values start at index 1. In the rows, -1 marks a reel
    // outside the run and 0 the stop row.
    const int32_t values[5] = {-1, 3, 5, -1, -1}, rows[5] = {-1, -1, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g_spin.bnsSpecial[i], values[i]);
        EXPECT_EQ(g_spin.posSpecial[i], rows[i]);
    }
}

TEST_F(Gwombs, LaterFreeSpinTriggersDrawAgainAfterThePicks)
{
    window w;
    w.onLine(kLinesTwentyFive[0], {0x10, 0x10, 0x10, 0x2, 0x4});
    w.onLine(kLinesTwentyFive[1], {0x200, 0x200, 0x200, 0x4, 0x2});
    w.onLine(kLinesTwentyFive[2], {0x8, 0x4, 0x200, 0x200, 0x200});
    // Picks 1 (low half 0), its value (high half 2), then two free-spin draws.
    shown.spin(w, 1, 3, {2 << 16, (4 << 16) | 1});
    EXPECT_EQ(m.drawsUsed(), 4);
    EXPECT_EQ(g_spin.bnsSpecial[1], 2);
    EXPECT_EQ(g_spin.nFeature3, 25) << "the last trigger stands";
    EXPECT_EQ(g_spin.specialLine3, 2);
    EXPECT_EQ(g_spin.nPay, (2 * 10 + 50) + 13 + 13);
}

// The free spins through the driver, on results placed at the queue's head.
class FreeSpinLedger : public slotstest::DriverFixture {
protected:
    // A stop of the reel whose three rows show `symbol` on the stop row
    // (want) or nowhere (!want).
    int stopFor(int reel, uint32_t symbol, bool want) const
    {
        const SlotsMachine& m = *p->machine;
        // Stop 0 asks for the row at -1 and the last stop for the row at the node count, so
        // getReelSymbol has to accept both. Without want, all three rows must be free of the
        // symbol, because other lines may cross the rows beside the stop.
        for (int s = 0; s < m.reelNodeCounts[reel]; ++s) {
            bool on = m.getReelSymbol(reel, s) == symbol;
            bool near = on || m.getReelSymbol(reel, s - 1) == symbol || m.getReelSymbol(reel, s + 1) == symbol;
            if (want ? on : !near)
                return s;
        }
        // A gtest ASSERT or FAIL returns without a value and cannot stand in a function that
        // returns int, so the failure is recorded and stop 0 handed back.
        ADD_FAILURE() << "no stop for " << symbol;
        return 0;
    }
    // Overwrites the result at the head of the queue, so one must already be queued and the call
    // has to come right before the spin meant to use it. Reels 4 and 5 are kept clear of 0x200 in
    // both cases, which holds the run to three.
    void placeNext(bool freeSpins, int32_t word0)
    {
        tag_SLOTS_RESULT& r = p->resultQueue.front();
        for (int reel = 0; reel < 5; ++reel)
            r.stops[reel] = int16_t(freeSpins && reel < 3 ? stopFor(reel, 0x200, true) : stopFor(reel, 0x200, false));
        r.words[0] = word0;
    }
};

TEST_F(FreeSpinLedger, OwedSpinsAreFreeAndNoMore)
{
    ASSERT_TRUE(choose(8015, 100000, 10000000));
    int64_t cents = p->bankrollCents();
    // 777 is a marker: a spin that is really played would write its own pay over it, so finding it
    // again proves the request was turned down, even though spin returns true.
    p->spin.nPay = 777;
    EXPECT_TRUE(spin({110, 0, 1, 25, 1}));
    EXPECT_EQ(p->bankrollCents(), cents) << "a free spin nothing granted";
    EXPECT_EQ(p->spin.nPay, 777);

    placeNext(true, 13); // 13 mod 11 + 5 = 7
    EXPECT_TRUE(spin({110, 0, 2, 25, 0}));
    EXPECT_EQ(p->spin.nFeature3, 7);
    EXPECT_EQ(p->ledger.respins, 7);
    for (int i = 0; i < 7; ++i) {
        cents = p->bankrollCents();
        placeNext(false, 1);
        // Halfway through, a free spin at 10 coins is tried against spins won at 2. The result is
        // placed again afterwards so that the spin below has known stops whatever the refused
        // request did to the queue.
        if (i == 3) {
            p->spin.nPay = 777;
            EXPECT_TRUE(spin({110, 0, 10, 25, 1}));
            EXPECT_EQ(p->spin.nPay, 777) << "owed spins play at the stake that won them";
            placeNext(false, 1);
        }
        EXPECT_TRUE(spin({110, 0, 2, 25, 1}));
        // The bankroll may move by the win alone; a stake taken for the free spin would show as a
        // shortfall here.
        EXPECT_EQ(p->bankrollCents(), cents + int64_t(p->spin.nPay) * p->denomination()) << "spin " << i;
    }
    EXPECT_EQ(p->ledger.respins, 0);
    cents = p->bankrollCents();
    p->spin.nPay = 777;
    EXPECT_TRUE(spin({110, 0, 2, 25, 1}));
    EXPECT_EQ(p->bankrollCents(), cents);
    EXPECT_EQ(p->spin.nPay, 777);
}

TEST_F(FreeSpinLedger, SpinsWonInAFreeSpinAreOwedToo)
{
    ASSERT_TRUE(choose(8030, 100000, 10000000));
    // One line, so that only its trigger draws.
    placeNext(true, 0); // draw 0: five spins
    EXPECT_TRUE(spin({110, 0, 1, 1, 0}));
    ASSERT_EQ(p->ledger.respins, 5);
    // Word 1 gives 1 x 5 + 5 = 10. The spin being played uses up one of the five owed before the
    // ten are added, which leaves 14.
    placeNext(true, 1); // ten more, won in a free spin
    EXPECT_TRUE(spin({110, 0, 1, 1, 1}));
    EXPECT_EQ(p->ledger.respins, 4 + 10);
    // Choosing the same machine id again is enough to drop the debt.
    p->setMachine(8030);
    EXPECT_EQ(p->ledger.respins, 0) << "a new machine owes nothing";
}

} // namespace

} // namespace freeSpins_test_unit
