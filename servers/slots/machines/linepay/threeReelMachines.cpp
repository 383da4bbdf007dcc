// What the three-reel machines 8118 and 8120 share: randNums from the
// record's words, reels 4 and 5 read as any symbol by the pay rows, and the
// scatter shown on each of the three reels.
#include <algorithm>

#include "druvMachines.h"

namespace QV_SERVER_NS {

void threeReelMachine::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 20, spin.randNums);
    payout(spin);
}

void threeReelMachine::payThreeReelScatter(SpinContext& spin, uint32_t scatter, int32_t times)
{
    for (int r = 0; r < 3; ++r) {
        bool shown = false;
        for (int row = 0; row < kVideoRows; ++row)
            shown |= uint32_t(spin.RR[row * kVideoReels + r]) == scatter;
        if (!shown)
            return;
    }
    spin.nFeature2 = times * spin.lines * spin.betpl;
    spin.nPay += spin.nFeature2;
}

} // namespace QV_SERVER_NS
