// How a spin request is read and charged, by machine: which request words
// carry the bet and what the spin costs.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

enum class spinGroup {
    none,        // not a machine the server plays
    coins,       // played = word 2, charge word 2
    coinsMult,   // as coins, multiplier word 3
    coinsFree,   // as coins, word 3 claims a free spin
    multiLine,   // lines = word 2, charge word 2
    betPerLine,  // betpl = word 2, charge word 2
    video,       // betpl = word 2, lines = word 3, charge betpl x lines
    videoSpin,   // as video, spin control word 4
    videoPick,   // as video, pick word 4
    videoRespin, // as video, word 4 claims a respin
    meters,      // as video, bonus word 4, meters words 5-9
};

spinGroup spinGroupOf(uint32_t machineId);
// Words a spin request of the group must carry (the sub-command included).
int spinWordsNeeded(spinGroup g);

} // namespace QV_SERVER_NS
