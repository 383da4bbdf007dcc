// One spin result made in advance (the result message's record): the
// running number the player gives it, the stop of each reel (0 for reels a
// machine does not have) and twenty random words drawn with it for the
// machines' features. The slots server's records live in its namespace.
#pragma once

#include "slotsServerCodec.h"
#include "srvNamespace.h"
