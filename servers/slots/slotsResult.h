// One spin result made in advance: the running number the player gives it,
// the stop of each reel (0 for reels a machine does not have) and twenty
// random words drawn with it for the machines' features. It travels to the
// client unchanged as the result message.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

struct tag_SLOTS_RESULT {
    int32_t number;
    int16_t stops[5];
    int32_t words[20];
};

} // namespace QV_SERVER_NS
