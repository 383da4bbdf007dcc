// Line shapes, written as the rows a line reads on reels 1 to 5.
#include "v2Lines.h"

namespace QV_SERVER_NS {

// Holds the line shapes as constant tables and the clearing that payTwoWayLines runs before it
// judges its lines. Each entry gives the row read on each reel: {1, 0, 2, 0, 1} reads above, stop,
// below, stop, above. A line's index is its place in the table, so reordering entries changes
// which lines a spin plays.
const lineShape kLinesFifteen[15] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
    {0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}, {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1}, {0, 1, 0, 2, 0},
    {0, 2, 0, 1, 0}, {1, 0, 0, 0, 2}, {2, 0, 0, 0, 1}, {0, 0, 1, 0, 2}, {0, 0, 2, 0, 1},
};

const lineShape kLinesCoded[9] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
    {0, 1, 0, 2, 0}, {0, 2, 0, 1, 0}, {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1},
};

// A spin with fewer lines plays a prefix of this table; the first nine entries equal those of
// kLinesFifteen.
const lineShape kLinesTwentyFive[kTwoWayLines] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
    {0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}, {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1}, {0, 1, 0, 1, 0},
    {0, 2, 0, 2, 0}, {1, 0, 0, 0, 2}, {2, 0, 0, 0, 1}, {0, 0, 1, 0, 2}, {0, 0, 2, 0, 1},
    {1, 0, 1, 0, 1}, {2, 0, 2, 0, 2}, {1, 1, 2, 1, 1}, {2, 2, 1, 2, 2}, {0, 1, 2, 1, 0},
    {0, 2, 1, 2, 0}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 2, 2, 1}, {2, 1, 1, 1, 2},
};

const lineShape kLinesSecond[kSecondLines] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
    {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1}, {0, 1, 0, 2, 0}, {0, 2, 0, 1, 0}, {1, 0, 0, 0, 2},
    {2, 0, 0, 0, 1}, {0, 1, 1, 0, 2}, {0, 2, 2, 0, 1}, {0, 0, 1, 0, 2}, {0, 0, 2, 0, 1},
    {1, 1, 0, 2, 0}, {2, 2, 0, 1, 0}, {0, 1, 0, 2, 2}, {0, 2, 0, 1, 1}, {1, 1, 1, 0, 2},
};

const lineShape kLinesRespin[9] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
    {0, 2, 0, 2, 0}, {0, 1, 0, 1, 0}, {2, 0, 2, 0, 2}, {1, 0, 1, 0, 1},
};

// The two unused places hold 0, which is still a valid row.
const lineShape kLinesThreeReel[9] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {2, 2, 2, 0, 0}, {1, 0, 2, 0, 0}, {2, 0, 1, 0, 0},
    {0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {2, 0, 2, 0, 0}, {1, 0, 1, 0, 0},
};

} // namespace QV_SERVER_NS

#include "twoWayLines.h"

namespace QV_SERVER_NS {

// Must run before the first line is judged, since the loop then fills onScrItem and g_linewon line
// by line. nPay is not touched here.
void clearTwoWayState(SpinContext& spin, const twoWayClearing& how)
{
    spin.linewithJP = -1;
    spin.bHighestPay = spin.bJackpotHit = 0;
    spin.nFeature1 = spin.nFeature2 = spin.nFeature3 = 0;
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    std::fill(std::begin(spin.bnsSLine), std::end(spin.bnsSLine), how.lineState);
    // Without keepsLineWon, g_linewon keeps whatever it held before the spin.
    if (how.keepsLineWon)
        std::fill(std::begin(spin.g_linewon), std::end(spin.g_linewon), 0);
}

} // namespace QV_SERVER_NS
