// The pay lines of the second-series video machines: per line the row
// (0 stop, 1 above, 2 below) read on each reel.
#pragma once

#include "videoEngine.h"

namespace QV_SERVER_NS {

// The nine lines shared with the first series, then six more the
// fifteen-line machine adds.
extern const lineShape kLinesFifteen[15];
// The nine lines of the first-match machines with row codes.
extern const lineShape kLinesCoded[9];
// The twenty-five lines of the two-way machines.
constexpr int kTwoWayLines = 25;
extern const lineShape kLinesTwentyFive[kTwoWayLines];
// The lines of the 81xx machines: their nine-, fifteen- and twenty-line
// machines play the first lines of this one table.
constexpr int kSecondLines = 20;
extern const lineShape kLinesSecond[kSecondLines];
// The nine lines of the 81xx respin machines that hold reels (the
// seven-line one plays the first seven).
extern const lineShape kLinesRespin[9];
// The nine lines of the three-reel machines; bytes 4 and 5 are unused.
extern const lineShape kLinesThreeReel[9];

} // namespace QV_SERVER_NS
