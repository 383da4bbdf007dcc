// The second-series machines in the video registry: each id's maker and
// the pay rows of its lines.
#include <iterator>
#include <memory>
#include <vector>

#include "blevMachine.h"
#include "bonusMachines.h"
#include "featurePrize.h"
#include "grovMachine.h"
#include "gwepMachine.h"
#include "lineTrigger.h"
#include "lineRunMachines.h"
#include "pickMachines.h"
#include "quimboMachine.h"
#include "respinLines.h"
#include "scatterPrize.h"
#include "skovinMachine.h"
#include "sevens.h"
#include "snirkMachine.h"
#include "sprotalMachine.h"
#include "tandevoxMachine.h"
#include "video2Data.h"
#include "video2Machine.h"
#include "videoFamily.h"
#include "weskantMachine.h"
#include "zplkMachine.h"
#include "zwirpMachine.h"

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

// The pay of one line's symbols by the machine's pay rows alone.
template <uint32_t Id>
int32_t linePart(const uint32_t* sym)
{
    const v2Data* d = findVideo2Data(Id);
    return d ? linePartPay(*d, sym) : 0;
}

template <uint32_t Id>
constexpr videoMachineEntry entry(machineMaker make)
{
    return {Id, make, linePart<Id>, videoSeries::second};
}

const videoMachineEntry kMachines[] = {
    entry<4001>(make<mchBRANQUIL>),
    entry<4002>(make<mchSWOLK>),
    entry<4003>(make<mchVALPOSK>),
    entry<4004>(make<mchGRIMSO>),
    entry<4005>(make<mchKWIB7I>),
    entry<4006>(make<mchNURVA7>),
    entry<4007>(makeScatterPrize<4007>),
    entry<4008>(make<mchZOPHRA>),
    entry<4009>(make<mchUXA>),
    entry<4010>(make<mchTWORBL>),
    entry<4011>(makeScatterPrize<4011>),
    entry<4012>(make<mchOXU>),
    entry<4013>(makeScatterPrize<4013>),
    entry<4014>(makeScatterPrize<4014>),
    entry<4015>(makeScatterPrize<4015>),
    entry<4016>(makeScatterPrize<4016>),
    entry<4017>(make<mchTRIMZ>),
    entry<4018>(makeScatterPrize<4018>),
    entry<4019>(make<mchVREK>),
    entry<4020>(makeScatterPrize<4020>),
    entry<4021>(make<mchTWINDEL>),
    entry<4022>(makeScatterPrize<4022>),
    entry<4023>(makeScatterPrize<4023>),
    entry<4024>(make<mchSNUVEK>),
    entry<4025>(makeScatterPrize<4025>),
    entry<8001>(make<mchZWIRP>),
    entry<8002>(make<mchBLEV>),
    entry<8003>(make<mchGWEP>),
    entry<8004>(make<mchZPLK>),
    entry<8005>(make<mchSKOVIN>),
    entry<8006>(make<mchVORTUBAX>),
    entry<8007>(make<mchWESKANT>),
    entry<8008>(make<mchSNIRK>),
    entry<8009>(make<mchPZNOLT>),
    entry<8010>(make<mchSPROTAL>),
    entry<8011>(make<mchQUIMBO>),
    entry<8012>(make<mchGROV>),
    entry<8013>(make<mchTANDEVOX>),
};

} // namespace

void registerVideo2Machines()
{
    // A machine whose data is not embedded is not offered (its constructor
    // would have no strips to stand on).
    std::vector<videoMachineEntry> offered;
    for (const videoMachineEntry& m : kMachines)
        if (findVideo2Data(m.id))
            offered.push_back(m);
    addVideoMachines(offered.data(), offered.size());
}

} // namespace QV_SERVER_NS
