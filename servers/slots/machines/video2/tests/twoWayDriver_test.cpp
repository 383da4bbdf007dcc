// The line-pay machines 8001-8013 through the server's spin driver: random
// bets with the money exact after every spin, owed respins taken by the
// client at the bet that won them, and every claim the ledger does not owe
// (or a bet off the machine) refused before anything is charged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testSamples.h"
#include "../../common/tests/driverKit.h"
#include "../../../tests/testSpin.h"
#include "spinGroups.h"

namespace twoWayDriver_test_unit {

namespace {

using namespace slotstest;

constexpr int kSpins = qvtest::kDriverSpins;

constexpr uint32_t kIds[] = {8001, 8002, 8003, 8004, 8005, 8006, 8007, 8009, 8010, 8011, 8012, 8013};

class TwoWayDriver : public DriverFixture {
protected:
    // One spin against an independent account of the money.
    void checkedSpin(uint32_t id, int i, int32_t bet, int32_t lineCount, int32_t claim)
    {
        int64_t cents = p->bankrollCents();
        int32_t credit = p->credit();
        bool free = claim != 0;
        ASSERT_TRUE(spin({110, 0, bet, lineCount, claim}));
        int64_t charge = free ? 0 : int64_t(bet) * lineCount;
        ASSERT_GE(p->spin.nPay, 0) << id << " spin " << i;
        ASSERT_EQ(p->bankrollCents(), cents + (p->spin.nPay - charge) * p->denomination()) << id << " spin " << i;
        bool toBankroll = p->spin.nPay > 2499 || p->spin.bHighestPay;
        ASSERT_EQ(p->credit(), credit - charge + (toBankroll ? 0 : p->spin.nPay)) << id << " spin " << i;
        for (int r = 0; r < 5; ++r) {
            ASSERT_TRUE(p->spin.posSpecial[r] >= -1 && p->spin.posSpecial[r] <= 2) << id;
            ASSERT_TRUE(p->spin.posSpecial2[r] >= -1 && p->spin.posSpecial2[r] <= 2) << id;
        }
        ASSERT_EQ(p->resultQueue.size(), 10u) << id;
    }
};

TEST_F(TwoWayDriver, RandomSpinsAndOwedRespinsKeepTheMoneyExact)
{
    int played = 0;
    for (uint32_t id : kIds) {
        if (!choose(id))
            continue;
        ++played;
        const int32_t perLine = p->machine->coinsPerLine, maxLines = p->machine->payLines;
        int respinsTaken = 0;
        for (int i = 0; i < kSpins; ++i) {
            if (p->ledger.respins > 0) {
                ++respinsTaken;
                checkedSpin(id, i, p->ledger.respinBet, p->ledger.respinLines, 1);
                continue;
            }
            int32_t bet = 1 + int32_t(rng->fallback.rand(unsigned(perLine)));
            int32_t lineCount = 1 + int32_t(rng->fallback.rand(unsigned(maxLines)));
            checkedSpin(id, i, bet, lineCount, 0);
        }
#ifndef QV_SANITIZED
        if (spinGroupOf(id) == spinGroup::videoRespin && id != 8013) {
            EXPECT_GT(respinsTaken, 0) << id;
        }
#endif
        (void)respinsTaken;
    }
    EXPECT_GT(played, 0);
}

TEST_F(TwoWayDriver, ClaimsAndBetsOffTheLedgerAreRefused)
{
    for (uint32_t id : kIds) {
        if (!choose(id))
            continue;
        bool claims = spinGroupOf(id) == spinGroup::videoRespin;
        struct {
            const char* what;
            std::vector<int32_t> words;
        } const cases[] = {
            {"a respin nobody owes", {110, 0, 1, claims ? 9 : 0, 1}},
            {"more coins a line than the layout shows", {110, 0, 11, 1, 0}},
            {"no coins", {110, 0, 0, 9, 0}},
            {"more lines than the machine has", {110, 0, 1, 26, 0}},
            {"no lines", {110, 0, 1, 0, 0}},
            {"negative lines", {110, 0, 1, -3, 0}},
        };
        for (const auto& c : cases)
            expectRefused(c.words, std::to_string(id) + " " + c.what);
        if (!claims) {
            // These machines read no respin word: a flag buys no free spin.
            int64_t cents = p->bankrollCents();
            EXPECT_TRUE(spin({110, 0, 1, 9, 1})) << id;
            EXPECT_EQ(p->bankrollCents(), cents + (int64_t(p->spin.nPay) - 9) * p->denomination()) << id;
            continue;
        }
        // Owed respins are played at the bet that won them.
        p->ledger.respins = 1;
        p->ledger.respinBet = 2;
        p->ledger.respinLines = 5;
        int32_t credit = p->credit();
        EXPECT_TRUE(spin({110, 0, 3, 5, 1})) << id;
        EXPECT_EQ(p->credit(), credit) << id;
        EXPECT_EQ(p->ledger.respins, 1) << id;
        p->ledger = featureLedger();
    }
}

} // namespace

} // namespace twoWayDriver_test_unit
