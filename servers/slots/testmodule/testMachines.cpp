// The test build of the module plays the test machine under every id the
// module tests choose.
#include "../tests/testMachine.h"
#include "machineFactory.h"

namespace {

template <uint32_t Id>
std::unique_ptr<slotsServerNS::SlotsMachine> make()
{
    return std::make_unique<slotstest::testMachine>(Id);
}

} // namespace

void registerTestMachines()
{
    slotsServerNS::machineFactory::add(1001, make<1001>);
    slotsServerNS::machineFactory::add(3001, make<3001>);
}
