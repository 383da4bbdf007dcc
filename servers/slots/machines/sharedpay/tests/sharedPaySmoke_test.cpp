// Every shared-pay machine the server plays, through the real spin driver:
// thousands of spins at random valid bets keep the books exact (bankroll
// moves by pay minus bet in money, plus the jackpot on a hit), pays are
// never negative, flags are 0 or 1 and the window shows only strip words.
// Bets the machine does not take are refused before anything is charged.
#include <set>

#include "../../../tests/spinKit.h"
#include "allMachines.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"
#include "../../../tests/testSpin.h"
#include "testSamples.h"

namespace sharedPaySmoke_test_unit {

namespace {

using namespace slotstest;

class SharedPaySmoke : public SpinFixture {
protected:
    void SetUp() override
    {
        SpinFixture::SetUp();
        machineFactory::clear();
        registerAllMachines();
    }
    void choose(uint32_t id)
    {
        p->setMachine(id);
        p->refillResults(10);
        conn.clear();
    }
};

std::set<uint32_t> stripWords(const sharedPayData& d)
{
    std::set<uint32_t> s;
    for (int r = 0; r < d.reels; ++r)
        for (int i = 0; i < d.counts[r]; ++i)
            s.insert(d.strips[r * d.stride + i].symbol);
    return s;
}

// The request words of a random valid bet, and its charge in coins.
std::vector<int32_t> randomBet(const sharedPayClass& c, uint32_t (*next)(uint32_t), int32_t& charge)
{
    if (c.bet == betWord::betplLines) {
        int32_t perLine = int32_t(1 + next(uint32_t(c.maxBet / c.lines))), count = int32_t(1 + next(c.lines));
        charge = perLine * count;
        return {110, 0, perLine, count};
    }
    int32_t most = c.bet == betWord::lines ? c.lines : c.maxBet;
    charge = int32_t(1 + next(uint32_t(most)));
    return {110, 0, charge};
}

uint32_t g_state = 1;
uint32_t nextRandom(uint32_t n)
{
    g_state = g_state * 1103515245u + 12345u;
    return (g_state >> 8) % n;
}

// One case per machine of the class table; a machine without its routine
// or data yet is skipped.
class SharedPaySmokeEach : public SharedPaySmoke, public ::testing::WithParamInterface<uint32_t> {};

std::vector<uint32_t> everyClassId()
{
    size_t count = 0;
    const sharedPayClass* all = sharedPayClasses(count);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back(all[i].id);
    return ids;
}

TEST_P(SharedPaySmokeEach, BooksStayExact)
{
    const sharedPayClass& c = *findSharedPayClass(GetParam());
    const sharedPayData* d = findSharedPayData(c.id);
    if (!c.payout || !d)
        GTEST_SKIP() << c.id << " is not played yet";
    const uint32_t seed = 7919u * c.id;
    SCOPED_TRACE("machine " + std::to_string(c.id) + " bet seed " + std::to_string(seed) +
                 ", result draws from the fixture seed 12345");
    g_state = seed;
    choose(c.id);
    std::set<uint32_t> words = stripWords(*d);
    p->incBankroll(slotsServerNS::Money::cents(5000000000));
    p->setCredit(1000000);
    const int64_t start = p->bankrollCents();
    int64_t expected = 0;
    for (int spinNo = 0; spinNo < qvtest::kDriverSpins; ++spinNo) {
        int32_t charge = 0;
        std::vector<int32_t> w = randomBet(c, nextRandom, charge);
        ASSERT_TRUE(spin(w));
        ASSERT_GE(p->spin.nPay, 0) << "spin " << spinNo;
        ASSERT_TRUE(p->spin.bHighestPay == 0 || p->spin.bHighestPay == 1);
        ASSERT_TRUE(p->spin.bJackpotHit == 0 || p->spin.bJackpotHit == 1);
        for (int r = 0; r < c.reels; ++r)
            ASSERT_TRUE(words.count(uint32_t(p->spin.RR[r]))) << "spin " << spinNo << " reel " << r;
        expected += (int64_t(p->spin.nPay) - charge) * p->denomination() +
                    (p->spin.bJackpotHit ? p->spin.nJackpot.inCents() : 0);
        ASSERT_EQ(p->bankrollCents() - start, expected) << "spin " << spinNo;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, SharedPaySmokeEach, ::testing::ValuesIn(everyClassId()),
                         [](const ::testing::TestParamInfo<uint32_t>& machine) {
                             return std::to_string(machine.param);
                         });

TEST_F(SharedPaySmoke, BetsOutsideTheMachineAreRefusedBeforeCharging)
{
    struct Case {
        uint32_t id;
        std::vector<int32_t> words;
    } cases[] = {
        {2001, {110, 0, 0}},     {2001, {110, 0, 3}},          {2001, {110, 0, -2}},    {2004, {110, 0, 6}},
        {2014, {110, 0, 4}},     {2015, {110, 0, 2147483647}}, {6001, {110, 0, 10}},    {6003, {110, 0, 6}},
        {6005, {110, 0, 0}},     {6007, {110, 0, 4, 9}},       {6007, {110, 0, 1, 10}}, {6007, {110, 0, 1, 0}},
        {6007, {110, 0, -1, 9}}, {3010, {110, 0, 4}},          {3019, {110, 0, 0}},     {3026, {110, 0, 6}},
        {3036, {110, 0, 6}},     {3045, {110, 0, -1}},
    };
    for (const Case& c : cases) {
        if (!findSharedPayData(c.id))
            continue;
        choose(c.id);
        p->setCredit(400);
        int64_t bankroll = p->bankrollCents();
        ASSERT_TRUE(spin(c.words));
        EXPECT_EQ(p->credit(), 400) << c.id << " " << c.words[2] << " " << (c.words.size() > 3 ? c.words[3] : 0);
        EXPECT_EQ(p->bankrollCents(), bankroll) << c.id;
    }
}

} // namespace

} // namespace sharedPaySmoke_test_unit
