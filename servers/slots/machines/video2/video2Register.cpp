// The factory's makers of the second-series machines.
#include <iterator>
#include <memory>

#include "featurePrize.h"
#include "machineFactory.h"
#include "video2Data.h"
#include "scatterPrize.h"
#include "snirkMachine.h"

namespace QV_SERVER_NS {

namespace {

template <class M>
std::unique_ptr<SlotsMachine> make()
{
    return std::make_unique<M>();
}

template <uint32_t Id>
std::unique_ptr<SlotsMachine> makeScatterPrize()
{
    return std::make_unique<scatterPrizeMachine>(*findScatterPrizeRules(Id));
}

struct maker {
    uint32_t id;
    machineMaker make;
};

constexpr maker kMakers[] = {
    {4013, makeScatterPrize<4013>},
    {4014, makeScatterPrize<4014>},
    {4015, makeScatterPrize<4015>},
    {4017, make<mchTRIMZ>},
    {4018, makeScatterPrize<4018>},
    {4020, makeScatterPrize<4020>},
    {4021, make<mchTWINDEL>},
    {8008, make<mchSNIRK>},
};

} // namespace

void registerVideo2Machines()
{
    // A machine whose data is not embedded is not offered (its constructor
    // would have no strips to stand on).
    for (const maker& m : kMakers)
        if (findVideo2Data(m.id))
            machineFactory::add(m.id, m.make);
}

} // namespace QV_SERVER_NS
