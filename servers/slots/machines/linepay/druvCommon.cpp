// What the machines 8111-8120 share: the left-to-right row walk that keeps
// the row's code in bnsSLine, the any-row scatter test by mask, and the
// window of a respin on held reels.
#include <algorithm>
#include <cstdint>

#include "druvMachines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

const v2Row* druvLineRow(SpinContext& spin, const v2Table& t, const uint32_t* sym, int line)
{
    const v2Row* row = firstMatchRow(t, sym);
    if (row && line >= 0 && line < kTwoWayLines)
        spin.bnsSLine[line] = row->extra[0];
    return row;
}

int reelsShowingAny(SpinContext& spin, uint32_t mask, int32_t* rows)
{
    int n = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        rows[r] = -1;
        for (int row = 0; row < kVideoRows; ++row) {
            if (uint32_t(spin.RR[row * kVideoReels + r]) & mask) {
                rows[r] = row;
                ++n;
                break;
            }
        }
    }
    return n;
}

void fillHeldWindow(SpinContext& spin, const SlotsMachine& m, const tag_SLOTS_RESULT& record, const int32_t* stops,
                    const bool* held)
{
    tag_SLOTS_RESULT shown = record;
    // The held stops are the server's own; whatever they hold, the reel
    // reads them wrapped onto its strip.
    for (int r = 0; r < kVideoReels; ++r)
        if (held[r])
            shown.stops[r] = int16_t(std::clamp<int32_t>(stops[r], INT16_MIN, INT16_MAX));
    fillVideoWindow(spin, m, shown);
}

} // namespace QV_SERVER_NS
