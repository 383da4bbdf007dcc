// The ninth-line progressives on the shared time-growing jackpot.
#include "spinContext.h"
#include "video1Machines.h"

namespace QV_SERVER_NS {

// Builds a progressive on its class table entry, which must exist because the lookup is
// dereferenced unchecked. payJackpotLines then sends each line's pay through jackpotOrPay.
videoProgressive::videoProgressive(uint32_t id, const ReelNode* strips, const int32_t* steer)
    : progressiveMachine<videoMachine>(*findVideoClass(id), strips, steer)
{
}

int32_t videoProgressive::jackpotOrPay(SpinContext& spin, int line, int32_t pay, int jackpotLine, int32_t jackpotPay)
{
    // Dividing undoes the bet: a pay of 25000 at betpl 5 compares as 5000. The betpl test before
    // it prevents division by zero.
    if (line != jackpotLine || spin.betpl <= 0 || pay / spin.betpl != jackpotPay)
        return pay;
    spin.bJackpotHit = 1;
    spin.linewithJP = jackpotLine;
    return 0;
}

void videoProgressive::payJackpotLines(SpinContext& spin, const lineTable& t, int jackpotLine, int32_t jackpotPay)
{
    // Cleared before the lines are paid, so an earlier hit cannot linger.
    spin.linewithJP = -1;
    spin.bJackpotHit = 0;
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&t, jackpotLine, jackpotPay, &spin](int line, const uint32_t* s) {
                      return jackpotOrPay(spin, line, firstMatchPay(spin, t, s, spin.betpl), jackpotLine, jackpotPay);
                  });
}

} // namespace QV_SERVER_NS
