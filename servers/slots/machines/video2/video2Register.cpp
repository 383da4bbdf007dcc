// The factory's makers of the second-series machines.
#include <iterator>
#include <memory>

#include "featurePrize.h"
#include "machineFactory.h"
#include "snirkMachine.h"

namespace QV_SERVER_NS {

namespace {

template <class M>
std::unique_ptr<SlotsMachine> make()
{
    return std::make_unique<M>();
}

struct maker {
    uint32_t id;
    machineMaker make;
};

constexpr maker kMakers[] = {
    {4017, make<mchTRIMZ>},
    {4021, make<mchTWINDEL>},
    {8008, make<mchSNIRK>},
};

} // namespace

void registerVideo2Machines()
{
    for (const maker& m : kMakers)
        machineFactory::add(m.id, m.make);
}

} // namespace QV_SERVER_NS
