// The line-pay machines in the video registry: each id's maker and the pay
// rows of its lines.
#include <memory>
#include <vector>

#include "clientRoundMachines.h"
#include "drawnBonusMachines.h"
#include "druvMachines.h"
#include "linePayMachines.h"
#include "mifflortMachine.h"
#include "preltomunkMachine.h"
#include "tombrikMachine.h"
#include "videoFamily.h"

namespace QV_SERVER_NS {

namespace {

template <class M>
std::unique_ptr<SlotsMachine> make()
{
    return std::make_unique<M>();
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
    entry<8014>(make<mchSPAVELN>),
    entry<8015>(make<mchNOSKRET>),
    entry<8016>(make<mchPLUK>),
    entry<8017>(make<mchNIBZ>),
    entry<8018>(make<mchKELDRIP>),
    entry<8019>(make<mchVUSKO>),
    entry<8020>(make<mchDORPATINK>),
    entry<8021>(make<mchVRELTOM>),
    entry<8022>(make<mchBLISMO>),
    entry<8023>(make<mchWEVORKA>),
    entry<8024>(make<mchQYB>),
    entry<8025>(make<mchBRONDIVAX>),
    entry<8026>(make<mchUVQ>),
    entry<8027>(make<mchPIMMROT>),
    entry<8028>(make<mchVRIT34>),
    entry<8029>(make<mchGWV>),
    entry<8030>(make<mchGWOMBS>),
    entry<8113>(make<mchDRUV08_TOMBRIK>),
    entry<8114>(make<mchDRUV08_PRELTOMUNK>),
    entry<8116>(make<mchDRUV08_MIFFLORT>),
    entry<8118>(make<mchDRUV08_PQK>),
    entry<8111>(make<mchDRUV08_GRUNPIMS>),
    entry<8112>(make<mchDRUV08_GV9K>),
    entry<8115>(make<mchDRUV08_QZ>),
    entry<8117>(make<mchDRUV08_WVH>),
    entry<8119>(make<mchDRUV08_GUMBAX>),
    entry<8120>(make<mchDRUV08_NFJ>),
};

} // namespace

void registerLinePayMachines()
{
    // Without its data a machine has no strips to stand on and is not offered.
    std::vector<videoMachineEntry> offered;
    for (const videoMachineEntry& m : kMachines)
        if (findVideo2Data(m.id))
            offered.push_back(m);
    addVideoMachines(offered.data(), offered.size());
}

} // namespace QV_SERVER_NS
