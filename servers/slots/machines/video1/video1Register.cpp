// The first series of video machines in the machine factory: each id's
// class on its authored strips and steering rows.
#include <iterator>
#include <memory>

#include "video1Machines.h"
#include "videoFamily.h"

namespace QV_SERVER_NS {

namespace {

// Ties each machine id to a maker and a line-pay function in one table, which
// registerVideo1Machines hands to addVideoMachines. The maker fetches the strips and steering rows
// of its own template id and builds the class on them, or returns null when that id has no strips.
template <class Machine, uint32_t Id>
std::unique_ptr<SlotsMachine> make()
{
    videoTables t = mainVideoTables(Id);
    if (!t.strips)
        return nullptr;
    return std::make_unique<Machine>(t.strips, t.steer);
}

// Wraps a class's lines() table in the signature the linePay functions have. The bet is fixed at
// 1, so the result is the pay for one coin, whatever betpl the spin holds.
template <class Machine>
int32_t firstMatch(SpinContext& spin, const uint32_t* s)
{
    return firstMatchPay(spin, Machine::lines(), s, 1);
}

// Each row gives its id twice and the two must agree: the first is the row's key, the second
// selects the strips that make loads. A class without a static lines() has to name its own
// linePay.
const videoMachineEntry kMachines[] = {
    {2045, make<mchQVQ, 2045>, mchQVQ::linePay},
    {2046, make<mchGLUNT, 2046>, mchGLUNT::linePay},
    {2047, make<mchVRUN, 2047>, mchVRUN::linePay},
    {2048, make<mchWENKIX, 2048>, firstMatch<mchWENKIX>},
    {2049, make<mchTRINDL, 2049>, firstMatch<mchTRINDL>},
    {2050, make<mchSWOBEL, 2050>, mchSWOBEL::linePay},
    {3001, make<mchWEXFOD, 3001>, firstMatch<mchWEXFOD>},
    {3002, make<mchKNURB, 3002>, mchKNURB::linePay},
    {3003, make<mchKVE, 3003>, firstMatch<mchKVE>},
    {3004, make<mchZKFLANT, 3004>, firstMatch<mchZKFLANT>},
    {3005, make<mchSTIVOR, 3005>, firstMatch<mchSTIVOR>},
    {3006, make<mchGRUMDO, 3006>, firstMatch<mchGRUMDO>},
    {3007, make<mchVELM, 3007>, firstMatch<mchVELM>},
    {3008, make<mchPLORG, 3008>, firstMatch<mchPLORG>},
    {3009, make<mchKWOBL, 3009>, mchKWOBL::linePay},
    {3012, make<mchFLEMB, 3012>, mchFLEMB::linePay},
    {3013, make<mchGRUNTMB, 3013>, firstMatch<mchGRUNTMB>},
    {3015, make<mchSPRAVOL, 3015>, mchSPRAVOL::linePay},
    {3016, make<mchZUNKOTH, 3016>, firstMatch<mchZUNKOTH>},
    {3017, make<mchMAVRET, 3017>, firstMatch<mchMAVRET>},
    {3018, make<mchTOLVUK, 3018>, firstMatch<mchTOLVUK>},
    {3021, make<mchDRILK, 3021>, firstMatch<mchDRILK>},
    {5001, make<mchMORQUIL, 5001>, firstMatch<mchMORQUIL>},
    {5002, make<mchFELMRIX, 5002>, firstMatch<mchFELMRIX>},
    {7001, make<mchWIZZBOK, 7001>, firstMatch<mchWIZZBOK>},
    {7002, make<mchMORQUIL2, 7002>, firstMatch<mchMORQUIL2>},
    {7003, make<mchPRUDO, 7003>, mchPRUDO::linePay},
};

} // namespace

void registerVideo1Machines()
{
    addVideoMachines(kMachines, std::size(kMachines));
}

} // namespace QV_SERVER_NS
