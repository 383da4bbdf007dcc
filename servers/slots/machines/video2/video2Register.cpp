// The second-series machines in the video registry: each id's maker and
// the pay rows of its lines; and the offer of any such list.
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
#include "video2Entries.h"
#include "weskantMachine.h"
#include "zplkMachine.h"
#include "zwirpMachine.h"

namespace QV_SERVER_NS {

namespace {

// Id is a template parameter, not an argument, so each id gets its own maker that takes nothing
// and can stand in the table beside the makeVideo2 ones.
template <uint32_t Id>
std::unique_ptr<SlotsMachine> makeScatterPrize()
{
    // An Id used here must have scatter-prize rules, because the lookup's result is dereferenced
    // as it comes.
    return std::make_unique<scatterPrizeMachine>(*findScatterPrizeRules(Id));
}

// A scatter-prize id is written twice, once for the entry and once for its maker, and the two must
// agree or the entry builds another machine. A class made by makeVideo2 fixes its id in its own
// constructor, as mchZPLK does with 8004, so its entry must carry that same id.
const videoMachineEntry kMachines[] = {
    video2Entry<4001>(makeVideo2<mchBRANQUIL>), video2Entry<4002>(makeVideo2<mchSWOLK>),
    video2Entry<4003>(makeVideo2<mchVALPOSK>),  video2Entry<4004>(makeVideo2<mchGRIMSO>),
    video2Entry<4005>(makeVideo2<mchKWIB7I>),   video2Entry<4006>(makeVideo2<mchNURVA7>),
    video2Entry<4007>(makeScatterPrize<4007>),  video2Entry<4008>(makeVideo2<mchZOPHRA>),
    video2Entry<4009>(makeVideo2<mchUXA>),      video2Entry<4010>(makeVideo2<mchTWORBL>),
    video2Entry<4011>(makeScatterPrize<4011>),  video2Entry<4012>(makeVideo2<mchOXU>),
    video2Entry<4013>(makeScatterPrize<4013>),  video2Entry<4014>(makeScatterPrize<4014>),
    video2Entry<4015>(makeScatterPrize<4015>),  video2Entry<4016>(makeScatterPrize<4016>),
    video2Entry<4017>(makeVideo2<mchTRIMZ>),    video2Entry<4018>(makeScatterPrize<4018>),
    video2Entry<4019>(makeVideo2<mchVREK>),     video2Entry<4020>(makeScatterPrize<4020>),
    video2Entry<4021>(makeVideo2<mchTWINDEL>),  video2Entry<4022>(makeScatterPrize<4022>),
    video2Entry<4023>(makeScatterPrize<4023>),  video2Entry<4024>(makeVideo2<mchSNUVEK>),
    video2Entry<4025>(makeScatterPrize<4025>),  video2Entry<8001>(makeVideo2<mchZWIRP>),
    video2Entry<8002>(makeVideo2<mchBLEV>),     video2Entry<8003>(makeVideo2<mchGWEP>),
    video2Entry<8004>(makeVideo2<mchZPLK>),     video2Entry<8005>(makeVideo2<mchSKOVIN>),
    video2Entry<8006>(makeVideo2<mchVORTUBAX>), video2Entry<8007>(makeVideo2<mchWESKANT>),
    video2Entry<8008>(makeVideo2<mchSNIRK>),    video2Entry<8009>(makeVideo2<mchPZNOLT>),
    video2Entry<8010>(makeVideo2<mchSPROTAL>),  video2Entry<8011>(makeVideo2<mchQUIMBO>),
    video2Entry<8012>(makeVideo2<mchGROV>),     video2Entry<8013>(makeVideo2<mchTANDEVOX>),
};

} // namespace

// Passes on, in their given order, just the entries whose id has embedded data. The video2Machine
// constructor throws for an id without data, so such an entry is dropped here, before the registry
// could offer a machine that cannot be built.
void addVideo2Entries(const videoMachineEntry* entries, size_t count)
{
    // This list ends with the call, so nothing may keep a pointer into it afterwards.
    std::vector<videoMachineEntry> offered;
    for (size_t i = 0; i < count; ++i)
        if (findVideo2Data(entries[i].id))
            offered.push_back(entries[i]);
    // With no data for any entry this passes a count of 0, and the pointer may then be null.
    addVideoMachines(offered.data(), offered.size());
}

void registerVideo2Machines()
{
    // The count comes from the array itself, so a new row in kMachines needs no other change here.
    addVideo2Entries(kMachines, std::size(kMachines));
}

} // namespace QV_SERVER_NS
