// The ninth-line progressives on the shared time-growing jackpot.
#include "spinGlobals.h"
#include "video1Machines.h"

namespace QV_SERVER_NS {

videoProgressive::videoProgressive(uint32_t id, const ReelNode* strips, const int32_t* steer)
    : progressiveMachine<videoMachine>(*findVideoClass(id), strips, steer)
{
}

int32_t videoProgressive::jackpotOrPay(int line, int32_t pay, int jackpotLine, int32_t jackpotPay)
{
    if (line != jackpotLine || betpl <= 0 || pay / betpl != jackpotPay)
        return pay;
    bJackpotHit = 1;
    linewithJP = jackpotLine;
    return 0;
}

void videoProgressive::payJackpotLines(const lineTable& t, int jackpotLine, int32_t jackpotPay)
{
    linewithJP = -1;
    bJackpotHit = 0;
    payVideoLines(kLineSetA, videoInfo().lines, [&t, jackpotLine, jackpotPay](int line, const uint32_t* s) {
        return jackpotOrPay(line, firstMatchPay(t, s, betpl), jackpotLine, jackpotPay);
    });
}

} // namespace QV_SERVER_NS
