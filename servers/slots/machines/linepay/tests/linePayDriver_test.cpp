// The line-pay machines through the server's spin driver: random bets keep
// the money exact every spin, unplayed lines pay nothing, and bets outside
// the layout's coins a line or the machine's lines are refused before
// anything is charged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testSamples.h"
#include "../../common/tests/driverKit.h"
#include "linePayIds.h"
#include "../../../tests/testSpin.h"
#include "video2Data.h"

namespace linePayDriver_test_unit {

namespace {

using namespace slotstest;

using LinePayDriver = DriverFixture;

constexpr int kSpins = qvtest::kDriverSpins;

TEST_F(LinePayDriver, RandomSpinsKeepTheMoneyExact)
{
    for (uint32_t id : linePayTestIds()) {
        ASSERT_TRUE(choose(id)) << id;
        const v2Data& d = *findVideo2Data(id);
        int seriesPlayed = 0;
        for (int i = 0; i < kSpins; ++i) {
            int32_t bet = 1 + int32_t(rng->fallback.rand(unsigned(d.coinsPerLine)));
            int32_t lineCount = 1 + int32_t(rng->fallback.rand(d.lines));
            int64_t cents = p->bankrollCents();
            int32_t credit = p->credit();
            conn.clear();
            const size_t series = id == 8111 ? 10 : id == 8115 ? 3 : id == 8119 ? 5 : 0;
            // Word 4 claims nothing on a machine whose respins the driver
            // plays itself: the bet is charged all the same.
            ASSERT_TRUE(spin({110, 0, bet, lineCount, series ? int32_t(i % 2) : 0}));
            int64_t charge = int64_t(bet) * lineCount;
            ASSERT_GE(p->spin.nPay, 0) << id;
            ASSERT_EQ(p->bankrollCents(), cents + (p->spin.nPay - charge) * p->denomination()) << id << " spin " << i;
            // A respin series renews a result for each respin and goes to
            // the credits whatever its size.
            const size_t renewed = conn.count(slotsMsg::SLOTS_RESULT);
            ASSERT_TRUE(renewed == 1 || renewed == 1 + series) << id << " spin " << i;
            seriesPlayed += renewed > 1;
            bool toBankroll = renewed == 1 && (p->spin.nPay > 2499 || p->spin.bHighestPay);
            ASSERT_EQ(p->credit(), credit - charge + (toBankroll ? 0 : p->spin.nPay)) << id << " spin " << i;
            // 8019 keeps two slots a line, one for each end.
            for (int l = id == 8019 ? 2 * lineCount : lineCount; l < 25; ++l)
                ASSERT_EQ(p->spin.onScrItem[l], 0) << id << " line " << l << " of " << lineCount;
        }
        if (id == 8111 || id == 8115 || id == 8119) {
            EXPECT_GT(seriesPlayed, 0) << id;
        }
    }
}

TEST_F(LinePayDriver, BetsOutsideTheMachineAreRefusedBeforeCharging)
{
    for (uint32_t id : linePayTestIds()) {
        const v2Data& d = *findVideo2Data(id);
        const std::vector<int32_t> refused[] = {
            {110, 0, d.coinsPerLine + 1, 1, 0}, {110, 0, 0, 1, 0}, {110, 0, -1, 1, 0},
            {110, 0, 1, d.lines + 1, 0},        {110, 0, 1, 0, 0}, {110, 0, 1, -25, 0},
        };
        for (const auto& w : refused) {
            ASSERT_TRUE(choose(id)) << id;
            expectRefused(w, std::to_string(id) + " bet " + std::to_string(w[2]) + " lines " + std::to_string(w[3]));
        }
    }
}

} // namespace

} // namespace linePayDriver_test_unit
