// The ninth-line progressives on the shared time-growing jackpot.
#include "video1Machines.h"

namespace QV_SERVER_NS {

videoProgressive::videoProgressive(uint32_t id, const ReelNode* strips, const int32_t* steer)
    : progressiveMachine<videoMachine>(*findVideoClass(id), strips, steer)
{
}

} // namespace QV_SERVER_NS
