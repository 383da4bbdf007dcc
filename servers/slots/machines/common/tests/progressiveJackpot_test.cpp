// Jackpots that grow with the clock, on a fake clock and a private data
// folder: the value paid on a hit, the restart and its immediate save, the
// ceiling rule when a machine is left and at server start, a clock set back,
// and amounts past a signed word (saved, read back, laid out and paid).
#include <gtest/gtest.h>

#include <fstream>

#include "allMachines.h"
#include "machineFactory.h"
#include "progressiveJackpot.h"
#include "../../../tests/testSpin.h"
#include "startTimes.h"
#include "../../../tests/slotsTestKit.h"

namespace progressiveJackpot_test_unit {

namespace {

using namespace QV_SERVER_NS;
using qvMoney::Money;
using slotstest::world;

// A machine with nothing but its id, made progressive.
class bareMachine : public SlotsMachine {
public:
    explicit bareMachine(uint32_t id) { machineId = id; }
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return nullptr; }
};
using jackpotMachine = progressiveMachine<bareMachine>;

class Jackpots : public slotstest::SlotsFixture {
protected:
    uint32_t now() const { return uint32_t(world().wall); }
    void advance(time_t seconds) { world().wall += seconds; }

    // The start time the file holds for the machine; 0 when it has none.
    uint32_t savedTime(uint32_t id)
    {
        std::ifstream in(dataFile("pemjp.dat"), std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), {});
        for (size_t at = 0; at + 8 <= b.size(); at += 8) {
            auto be = [&](size_t k) {
                return uint32_t(uint8_t(b[k])) << 24 | uint32_t(uint8_t(b[k + 1])) << 16 |
                       uint32_t(uint8_t(b[k + 2])) << 8 | uint32_t(uint8_t(b[k + 3]));
            };
            if (be(at) == id)
                return be(at + 4);
        }
        return 0;
    }
};

TEST_F(Jackpots, HitPaysTheGrownValueAndRestartsAtOnce)
{
    jackpotStartTime(2044) = now();
    auto m = std::make_unique<jackpotMachine>(2044);
    advance(100);
    g_spin.bJackpotHit = 1;
    g_spin.nPay = 7;
    jackpotStep(g_spin, *m);
    EXPECT_EQ(g_spin.nJackpot, Money::cents(500500));
    EXPECT_EQ(g_spin.nPay, 7) << "the jackpot is not part of the coins";
    EXPECT_EQ(m->getJPStartingValue(), Money::cents(500000));
    EXPECT_EQ(m->getJPStartingTime(), now());
    EXPECT_EQ(savedTime(2044), now()) << "the restart is on disk before any object goes away";
    advance(4);
    EXPECT_EQ(jackpotValueNow(2044), Money::cents(500020));
}

TEST_F(Jackpots, SpinWithoutHitLeavesEverything)
{
    jackpotStartTime(2044) = now() - 50;
    bareMachine plain(2044);
    g_spin.nJackpot = Money::cents(1234);
    g_spin.bJackpotHit = 0;
    jackpotStep(g_spin, plain);
    EXPECT_EQ(g_spin.nJackpot, Money::cents(1234));
    EXPECT_EQ(jackpotStartTime(2044), now() - 50);
}

TEST_F(Jackpots, LeavingAppliesTheCeilingAndSavesEitherWay)
{
    struct Case {
        uint32_t id;
        uint32_t elapsed;
        bool restarts;
    } cases[] = {
        {2044, 900000, false},                                          // exactly 5,000,000: not past the ceiling
        {2044, 900001, true},   {5002, 0, false},      {5002, 1, true}, // start value equals the ceiling
        {3028, 7200000, false}, {3028, 7200001, true},
    };
    for (const Case& c : cases) {
        uint32_t start = now() - c.elapsed;
        jackpotStartTime(c.id) = start;
        {
            jackpotMachine m(c.id);
        }
        uint32_t want = c.restarts ? now() : start;
        EXPECT_EQ(jackpotStartTime(c.id), want) << c.id << " after " << c.elapsed;
        EXPECT_EQ(savedTime(c.id), want) << c.id << " after " << c.elapsed;
    }
}

TEST_F(Jackpots, HitPastTheCeilingPaysInFull)
{
    jackpotStartTime(2044) = now() - 2000000;
    jackpotMachine m(2044);
    g_spin.bJackpotHit = 1;
    jackpotStep(g_spin, m);
    EXPECT_EQ(g_spin.nJackpot, Money::cents(500000 + 5 * 2000000));
}

TEST_F(Jackpots, ClockSetBackGrowsNothing)
{
    jackpotStartTime(2001) = now() + 3600;
    EXPECT_EQ(jackpotValueNow(2001), Money::cents(50000000));
    jackpotMachine m(2001);
    g_spin.bJackpotHit = 1;
    jackpotStep(g_spin, m);
    EXPECT_EQ(g_spin.nJackpot, Money::cents(50000000));
}

TEST_F(Jackpots, AmountsPastTheSignedWordGrowAreSavedAndPaidInFull)
{
    // 2004 starts at 1,000,000,000 cents: 300,000,000 seconds take it to
    // 2,500,000,000, past 2^31 - 1.
    const uint32_t start = now() - 300000000;
    const Money past = Money::cents(INT64_C(2500000000));
    jackpotStartTime(2004) = start;
    EXPECT_EQ(jackpotValueNow(2004), past);
    // Saved and read back from the file, it is the same jackpot.
    ASSERT_TRUE(storeStartingTime(2004, start));
    jackpotStartTime(2004) = 0;
    EXPECT_EQ(savedTime(2004), start);
    jackpotStartTime(2004) = getStartingTime(2004);
    EXPECT_EQ(jackpotValueNow(2004), past);
    {
        // The layout's meter starts the client from it, and a hit pays it
        // whole.
        registerAllMachines();
        std::unique_ptr<SlotsMachine> made = machineFactory::create(2004);
        ASSERT_NE(made, nullptr);
        tag_SLOTS_MACHINEINFO* info = made->getMachineInfo(0);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->nBars, 1);
        EXPECT_EQ(info->bars[0].startAmount, 2500000000u);
        SlotsMachine::DeleteMachineInfo(info);
        g_spin.bJackpotHit = 1;
        jackpotStep(g_spin, *made);
        EXPECT_EQ(g_spin.nJackpot, past);
    }
    // It stops at the largest amount the meter's field carries.
    jackpotStartTime(2004) = now() - 700000000;
    EXPECT_EQ(jackpotValueNow(2004), kJackpotLimit);
    EXPECT_EQ(jackpotField(kJackpotLimit), UINT32_MAX);
    EXPECT_THROW(jackpotField(kJackpotLimit + Money::cents(1)), qvMoney::moneyOverflow);
    EXPECT_THROW(jackpotField(Money::cents(-1)), qvMoney::moneyOverflow);
}

TEST_F(Jackpots, ServerStartResumesSavedTimesUnderTheCeiling)
{
    saveStartingTime(3044, now() - 1000);
    saveStartingTime(2044, now() - 900001); // past its ceiling while the server was down
    saveStartingTime(2001, now() + 50);     // in the future: not accepted
    jackpotStartTime(3044) = jackpotStartTime(2044) = jackpotStartTime(2001) = 0;
    loadProgressiveJackpots();
    EXPECT_EQ(jackpotStartTime(3044), now() - 1000);
    EXPECT_EQ(jackpotStartTime(2044), now());
    EXPECT_EQ(jackpotStartTime(2001), now());
    EXPECT_EQ(jackpotStartTime(6006), now()) << "no record: from now";
}

TEST_F(Jackpots, OnlyProgressiveIdsHaveJackpots)
{
    EXPECT_EQ(findProgressive(2031), nullptr);
    EXPECT_EQ(jackpotStartValue(2031), Money());
    EXPECT_EQ(jackpotValueNow(2031), Money());
    EXPECT_EQ(jackpotStartTimeOf(2031), now());
    ASSERT_NE(findProgressive(6006), nullptr);
    EXPECT_EQ(findProgressive(6006)->ceiling, Money::cents(2000000000));
    int count = 0;
    for (uint32_t id : kProgressiveMachines)
        count += findProgressive(id) != nullptr;
    EXPECT_EQ(count, 17);
}

TEST_F(Jackpots, FailedSaveIsLogged)
{
    // A folder where the file should be: the save cannot replace it.
    std::filesystem::create_directories(dataFile("pemjp.dat"));
    jackpotStartTime(2044) = now();
    jackpotMachine m(2044);
    g_spin.bJackpotHit = 1;
    jackpotStep(g_spin, m);
    EXPECT_TRUE(logHas("ERROR:")) << logText();
}

} // namespace

} // namespace progressiveJackpot_test_unit
