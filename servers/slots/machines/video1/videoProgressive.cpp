// The start time and value of the ninth-line progressives.
#include "machineHelpers.h"
#include "video1Machines.h"

namespace QV_SERVER_NS {

videoProgressive::videoProgressive(uint32_t id, const ReelNode* strips, const int32_t* steer, uint32_t& classStart,
                                   uint32_t startValue)
    : videoMachine(*findVideoClass(id), strips, steer), start(classStart), value(startValue)
{
}

void videoProgressive::resetJPStartingTime() { start = getCurTime(); }

uint32_t videoProgressive::getJPStartingTime() const
{
    if (start == 0)
        start = getCurTime();
    return start;
}

} // namespace QV_SERVER_NS
