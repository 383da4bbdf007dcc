// The line-pay machines in the video registry: each id's maker and the pay
// rows of its lines.
#include <iterator>

#include "clientRoundMachines.h"
#include "drawnBonusMachines.h"
#include "druvMachines.h"
#include "linePayMachines.h"
#include "mifflortMachine.h"
#include "preltomunkMachine.h"
#include "tombrikMachine.h"
#include "video2Entries.h"

namespace QV_SERVER_NS {

namespace {

// Binds each machine id to the maker of its machine and hands the whole table to the video
// registry in one call. The id is written twice, here as a template argument and again in the
// machine's own constructor, as with 8116 and mchDRUV08_MIFFLORT, so the two must be changed
// together. The rows after 8030 are not in id order.
const videoMachineEntry kMachines[] = {
    video2Entry<8014>(makeVideo2<mchSPAVELN>),
    video2Entry<8015>(makeVideo2<mchNOSKRET>),
    video2Entry<8016>(makeVideo2<mchPLUK>),
    video2Entry<8017>(makeVideo2<mchNIBZ>),
    video2Entry<8018>(makeVideo2<mchKELDRIP>),
    video2Entry<8019>(makeVideo2<mchVUSKO>),
    video2Entry<8020>(makeVideo2<mchDORPATINK>),
    video2Entry<8021>(makeVideo2<mchVRELTOM>),
    video2Entry<8022>(makeVideo2<mchBLISMO>),
    video2Entry<8023>(makeVideo2<mchWEVORKA>),
    video2Entry<8024>(makeVideo2<mchQYB>),
    video2Entry<8025>(makeVideo2<mchBRONDIVAX>),
    video2Entry<8026>(makeVideo2<mchUVQ>),
    video2Entry<8027>(makeVideo2<mchPIMMROT>),
    video2Entry<8028>(makeVideo2<mchVRIT34>),
    video2Entry<8029>(makeVideo2<mchGWV>),
    video2Entry<8030>(makeVideo2<mchGWOMBS>),
    video2Entry<8113>(makeVideo2<mchDRUV08_TOMBRIK>),
    video2Entry<8114>(makeVideo2<mchDRUV08_PRELTOMUNK>),
    video2Entry<8116>(makeVideo2<mchDRUV08_MIFFLORT>),
    video2Entry<8118>(makeVideo2<mchDRUV08_PQK>),
    video2Entry<8111>(makeVideo2<mchDRUV08_GRUNPIMS>),
    video2Entry<8112>(makeVideo2<mchDRUV08_GV9K>),
    video2Entry<8115>(makeVideo2<mchDRUV08_QZ>),
    video2Entry<8117>(makeVideo2<mchDRUV08_WVH>),
    video2Entry<8119>(makeVideo2<mchDRUV08_GUMBAX>),
    video2Entry<8120>(makeVideo2<mchDRUV08_NFJ>),
};

} // namespace

void registerLinePayMachines()
{
    // The length is taken from the array itself, so a new row needs no second edit. The table has
    // static storage, so its rows stay valid after this call returns.
    addVideo2Entries(kMachines, std::size(kMachines));
}

} // namespace QV_SERVER_NS
