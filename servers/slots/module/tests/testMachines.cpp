// The test build of the module plays the test machine under every id the
// module tests choose. On 2001, a progressive id, a first reel showing 0x1
// or 0x2 wins a jackpot of 50,000 cents and restarts its start time.
#include "testMachine.h"
#include "machineFactory.h"
#include "progressiveJackpot.h"
#include "startTimes.h"

namespace {

template <uint32_t Id>
std::unique_ptr<slotsServerNS::SlotsMachine> make()
{
    return std::make_unique<slotstest::testMachine>(Id);
}

std::unique_ptr<slotsServerNS::SlotsMachine> makeJackpot()
{
    auto m = std::make_unique<slotstest::testMachine>(2001);
    m->evaluate = [](slotsServerNS::SpinContext& spin, slotstest::testMachine& t,
                     const slotsServerNS::tag_SLOTS_RESULT& r) {
        uint32_t first = t.lineSymbol(r, 0);
        if (first != 0x1 && first != 0x2)
            return;
        spin.bJackpotHit = 1;
        spin.nJackpot = qvMoney::Money::cents(50000);
        slotsServerNS::restartJackpot(2001);
        slotsServerNS::saveStartingTime(2001, slotsServerNS::jackpotStartTime(2001));
    };
    return m;
}

} // namespace

void registerTestMachines()
{
    slotsServerNS::machineFactory::add(1001, make<1001>);
    slotsServerNS::machineFactory::add(3001, make<3001>);
    slotsServerNS::machineFactory::add(2001, makeJackpot);
}
