// The factory's makers of the line-pay machines.
#include <memory>

#include "linePayMachines.h"
#include "machineFactory.h"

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
    {8014, make<mchSPAVELN>},
    {8015, make<mchNOSKRET>},
    {8030, make<mchGWOMBS>},
};

} // namespace

void registerLinePayMachines()
{
    // Without its data a machine has no strips to stand on and is not offered.
    for (const maker& m : kMakers)
        if (findVideo2Data(m.id))
            machineFactory::add(m.id, m.make);
}

} // namespace QV_SERVER_NS
