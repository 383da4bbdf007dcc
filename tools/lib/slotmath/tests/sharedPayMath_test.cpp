// The shared-pay machines' returns: every machine at every bet the driver
// accepts stays in 85-98 per cent, and the exact figure of machines whose
// pays hang on the pre-drawn words agrees with spins drawn the server's way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "testSamples.h"
#include "sharedPayMachine.h"
#include "sharedPayMath.h"
#include "sharedPayTables.h"
#include "slotsRandom.h"
#include "../../../../servers/slots/tests/testSpin.h"

namespace sharedPayMath_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace slotmath;

// Keeps only classes that have a payout and also a data entry, so the lookups by id in the tests
// below find both.
std::vector<uint32_t> playedIds()
{
    std::vector<uint32_t> ids;
    size_t count = 0;
    const sharedPayClass* all = sharedPayClasses(count);
    for (size_t i = 0; i < count; ++i)
        if (all[i].payout && findSharedPayData(all[i].id))
            ids.push_back(all[i].id);
    return ids;
}

TEST(SharedPayReturns, EveryMachineAndBetInTheBand)
{
    std::vector<uint32_t> ids = playedIds();
    // With no ids the loop below would pass without testing a machine.
    ASSERT_FALSE(ids.empty());
    for (uint32_t id : ids) {
        std::vector<sharedFigures> rows = sharedExactFigures(id);
        ASSERT_FALSE(rows.empty()) << id;
        for (const sharedFigures& f : rows) {
            EXPECT_GE(f.rtp, 0.85L) << id << " at " << f.bet.word2 << " x " << f.bet.lines;
            EXPECT_LE(f.rtp, 0.98L) << id << " at " << f.bet.word2 << " x " << f.bet.lines;
            EXPECT_GT(f.hit, 0.0L) << id;
        }
    }
}

// A machine of the id without its jackpot step (which would save).
struct quietMachine {
    // Members are built in the order they are declared, and m is built from c, so c must stay
    // first.
    sharedPayClass c;
    sharedPayMachine m;
    explicit quietMachine(uint32_t id) : c(plainClass(id)), m(c, *findSharedPayData(id)) {}
    static sharedPayClass plainClass(uint32_t id)
    {
        // Works on a copy, so clearing jackpot leaves the class table as it was for the other
        // tests. The id must be a known one, since the lookup's result is dereferenced at once.
        sharedPayClass k = *findSharedPayClass(id);
        k.jackpot = false;
        return k;
    }
};

TEST(SharedPayReturns, BetsAreThoseTheDriverTakes)
{
    struct Case {
        uint32_t id;
        size_t bets;
    } cases[] = {{2001, 2}, {2004, 5}, {2014, 3}};
    for (const Case& c : cases) {
        quietMachine q(c.id);
        std::vector<sharedBet> bets = sharedBets(q.m);
        ASSERT_EQ(bets.size(), c.bets) << c.id;
        for (size_t i = 0; i < bets.size(); ++i)
            EXPECT_EQ(bets[i].charge, int32_t(i + 1));
    }
}

// Plain spins through the machine's own evaluation with real words.
TEST(SharedPayReturns, ExactAgreesWithDrawnSpinsWhereWordsDecide)
{
    for (uint32_t id : {2005u, 2007u, 2002u, 2044u, 6002u, 6006u}) {
        quietMachine q(id);
        SlotsMachine* m = &q.m;
        const sharedPayClass& c = q.c;
        // The seed depends only on the id, so a failing machine fails again on the same spins.
        frameworkRandom gen(4711 + id);
        // g_random points at the local gen during the loop only. It has to be put back before gen
        // goes out of scope, or the next user of the global would follow a dangling pointer.
        slotsRandom* saved = g_random;
        g_random = &gen;
        const int spins = qvtest::sample(300000, 30000);
        long double sum = 0, sq = 0;
        int c1 = 0, c2 = 0, c3 = 0, n = 0;
        for (int i = 0; i < spins; ++i) {
            auto r = m->MakeResultItem(serverRandom(), false, c1, c2, c3, n);
            // All spins share g_spin: it is cleared before the bet goes in, and the pay is read
            // back from it after CalcResult.
            clearSpin();
            g_spin.played = c.maxBet;
            m->CalcResult(g_spin, r.get());
            // Pay for each coin bet, the unit of the exact figure: 6 paid on a maxBet of 3 counts
            // as 2.
            long double x = (long double)g_spin.nPay / c.maxBet;
            sum += x;
            sq += x * x;
        }
        g_random = saved;
        // The standard error of the mean, from the spread of the spins themselves. A variance of 3
        // over 30000 spins gives 0.01, so the check below allows 0.04; fewer spins widen the
        // allowance by themselves.
        long double mean = sum / spins, se = std::sqrt((sq / spins - mean * mean) / spins);
        // The spins are played at maxBet, so this relies on the full bet being the last row.
        long double exact = sharedExactFigures(id).back().rtp;
        EXPECT_NEAR(double(mean), double(exact), double(4 * se)) << id;
    }
}

// The five-reel machine is summed line by line: spins through its own
// evaluation agree at every line count of the full bet a line.
TEST(SharedPayReturns, LineByLineSumAgreesWithDrawnSpins)
{
    quietMachine q(6007);
    SlotsMachine* m = &q.m;
    std::vector<sharedFigures> rows = sharedExactFigures(6007);
    ASSERT_EQ(rows.size(), 27u);
    frameworkRandom gen(6007);
    slotsRandom* saved = g_random;
    g_random = &gen;
    const int spins = qvtest::sample(200000, 40000);
    long double sum[9] = {}, sq[9] = {};
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    for (int i = 0; i < spins; ++i) {
        auto r = m->MakeResultItem(serverRandom(), false, c1, c2, c3, n);
        clearSpin();
        g_spin.betpl = 3;
        g_spin.lines = 9;
        m->CalcResult(g_spin, r.get());
        // One nine-line spin serves all nine line counts, because paid grows line by line and is
        // divided by the stake so far. Wins of 6, 0 and 9 at 3 a line give 6/3 = 2, then 6/6 = 1,
        // then 15/9 = 1.67. This holds only while a line's win does not depend on how many lines
        // are played.
        long double paid = 0;
        for (int l = 0; l < 9; ++l) {
            paid += g_spin.g_linewon[l];
            long double x = paid / (3 * (l + 1));
            sum[l] += x;
            sq[l] += x * x;
        }
    }
    g_random = saved;
    for (int l = 0; l < 9; ++l) {
        long double mean = sum[l] / spins, se = std::sqrt((sq[l] / spins - mean * mean) / spins);
        // Rows run through nine line counts for each bet a line, so bet 3 starts after 2 x 9 = 18
        // rows; l = 4 is row 22, five lines at 3. The two asserts below catch a changed order.
        const sharedFigures& f = rows[size_t(18 + l)];
        ASSERT_EQ(f.bet.word2, 3);
        ASSERT_EQ(f.bet.lines, l + 1);
        EXPECT_NEAR(double(mean), double(f.rtp), double(4 * se)) << "lines " << l + 1;
    }
}

} // namespace

} // namespace sharedPayMath_test_unit
