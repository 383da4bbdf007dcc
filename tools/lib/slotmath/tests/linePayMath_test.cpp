// slotmath on the line-pay machines the spin driver completes: the scripted
// client takes every free spin owed and reports the most the server
// honours, and the machines whose strip compositions keep them outside the
// band keep their measured figures.
#include <gtest/gtest.h>

#include "allMachines.h"
#include "linePayMath.h"
#include "machineFactory.h"
#include "testSamples.h"

namespace linePayMath_test_unit {

namespace {

constexpr uint64_t kSpins = qvtest::sample<uint64_t>(100000, 20000);
constexpr double kSlack = qvtest::sample(0.0, 0.06);

TEST(LinePayMath, MachinesOutsideTheBandKeepTheirFigures)
{
    QV_SERVER_NS::registerAllMachines();
    struct Case {
        uint32_t id;
        int betpl, lines;
        double lo, hi;
    } const cases[] = {
        // The flat 50 a pick weighs most at one coin a line.
        {8015, 1, 25, 0.95, 1.03},
        {8015, 10, 25, 0.95, 1.03},
        {8030, 1, 25, 1.00, 1.13},
        {8030, 10, 25, 0.89, 1.00},
        // Played as the best recorded moves on every bonus.
        {8019, 1, 9, 0.96, 1.08},
        {8019, 5, 9, 0.96, 1.08},
        // Six pick reports of 60 on every pick line and the clock rounds.
        {8022, 1, 25, 0.97, 1.02},
        {8022, 10, 25, 0.97, 1.02},
        // Asteroid totals on every asteroid line and the landing bays.
        {8021, 1, 25, 0.99, 1.11},
        {8021, 10, 25, 0.99, 1.11},
    };
    for (const Case& c : cases) {
        slotmath::video2Sim f = slotmath::simulateLinePay(c.id, c.betpl, c.lines, kSpins, 17);
        ASSERT_EQ(f.spins, kSpins) << c.id;
        EXPECT_GT(f.rtp, c.lo - kSlack) << c.id << " at " << c.betpl;
        EXPECT_LT(f.rtp, c.hi + kSlack) << c.id << " at " << c.betpl;
    }
}

} // namespace

} // namespace linePayMath_test_unit
