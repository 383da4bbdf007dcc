// The first video series through the server's spin driver: each machine the
// factory makes plays 20,000 spins of random bets with the money exact every
// spin, positions inside the window and unplayed lines paying nothing; bets
// outside a machine's lines or coins a line are refused before charging.
#include <gtest/gtest.h>

#include <vector>

#include "../../../tests/recordingConnection.h"
#include "../../../tests/slotsTestKit.h"
#include "machineFactory.h"
#include "slotsPlayer.h"
#include "spinGlobals.h"
#include "videoFamily.h"

namespace {

using namespace slotstest;

constexpr uint32_t kSeries[] = {3001, 3003, 3004, 3006, 3018, 3021};

class VideoDriver : public SlotsFixture {
protected:
    recordingConnection conn;
    SlotsPlayer* p = nullptr;

    void SetUp() override
    {
        SlotsFixture::SetUp();
        machineFactory::clear();
        registerAllMachines();
        p = new SlotsPlayer("Ann", "Ann", &conn, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
    }
    void TearDown() override
    {
        machineFactory::clear();
        SlotsFixture::TearDown();
    }
    void choose(uint32_t id)
    {
        p->setMachine(id);
        p->refillResults(10);
        p->credit = 100000000;
        p->setBankroll(900000000);
        conn.clear();
    }
    bool spin(std::vector<int32_t> w) { return p->CalcResult(w.data(), int(w.size())); }
};

bool inWindow(const int32_t* a)
{
    for (int i = 0; i < 5; ++i)
        if (a[i] < -1 || a[i] > 2)
            return false;
    return true;
}

TEST_F(VideoDriver, RandomSpinsKeepTheMoneyExact)
{
    const int spins = 20000;
    for (uint32_t id : kSeries) {
        choose(id);
        ASSERT_NE(p->machine, nullptr);
        ASSERT_EQ(p->machine->machineId, id);
        const videoClass& c = *findVideoClass(id);
        const int perLine = c.maxBet / c.lines;
        for (int i = 0; i < spins; ++i) {
            int32_t bet = 1 + int32_t(rng->fallback.rand(unsigned(perLine)));
            int32_t lineCount = 1 + int32_t(rng->fallback.rand(c.lines));
            int32_t choice = int32_t(rng->fallback.rand(5));
            int64_t cents = p->bankrollCents();
            int32_t credit = p->credit;
            nJackpot = 0;
            ASSERT_TRUE(spin({110, 0, bet, lineCount, choice}));
            int64_t charge = int64_t(bet) * lineCount;
            int64_t jackpot = bJackpotHit ? nJackpot : 0;
            ASSERT_EQ(p->bankrollCents(), cents + (nPay - charge) * p->denomination + jackpot) << id << " spin " << i;
            bool toBankroll = bJackpotHit || nPay > 2499 || bHighestPay;
            ASSERT_EQ(p->credit, credit - charge + (toBankroll ? 0 : nPay)) << id << " spin " << i;
            ASSERT_GE(nPay, 0);
            ASSERT_TRUE(inWindow(posSpecial)) << id;
            ASSERT_TRUE(inWindow(posSpecial2)) << id;
            for (int l = lineCount; l < kVideoLineSlots; ++l)
                ASSERT_EQ(g_linewon[l], 0) << id << " line " << l << " of " << lineCount;
        }
    }
}

TEST_F(VideoDriver, BetsOutsideTheMachineAreRefusedBeforeCharging)
{
    struct {
        const char* what;
        uint32_t id;
        std::vector<int32_t> words;
    } const cases[] = {
        {"more coins a line than the machine shows", 3003, {110, 0, 6, 1}},
        {"the whole bet as coins a line", 3001, {110, 0, 45, 9}},
        {"no coins", 3021, {110, 0, 0, 9}},
        {"more lines than the machine has", 3018, {110, 0, 1, 10}},
        {"lines past the pay slots", 3006, {110, 0, 1, 16}},
        {"no lines", 3004, {110, 0, 1, 0, 1}},
        {"negative lines", 3004, {110, 0, 1, -9, 1}},
    };
    for (const auto& c : cases) {
        choose(c.id);
        int64_t cents = p->bankrollCents();
        int32_t credit = p->credit;
        nPay = 12345;
        EXPECT_TRUE(spin(c.words)) << c.what;
        EXPECT_EQ(p->credit, credit) << c.what;
        EXPECT_EQ(p->bankrollCents(), cents) << c.what;
        EXPECT_EQ(nPay, 12345) << c.what << ": the machine never ran";
    }
    // The most a line and every line are taken.
    choose(3001);
    int32_t credit = p->credit;
    EXPECT_TRUE(spin({110, 0, 5, 9}));
    EXPECT_EQ(p->credit, credit - 45 + ((bJackpotHit || nPay > 2499 || bHighestPay) ? 0 : nPay));
}

} // namespace
