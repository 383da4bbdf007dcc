// The line loop of the two-way machines: the per-spin clearing, the
// twenty-five lines judged in order with each line's pay reported per line,
// and the machine's per-line tests after each.
#pragma once

#include <algorithm>

#include "spinContext.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

struct twoWayClearing {
    int32_t lineState = 0;    // what bnsSLine starts as (-1 where rows hold run length before pay)
    bool keepsLineWon = true; // g_linewon is cleared and written
};

// The lines a spin judges: the request's count bounded by the machine's
// lines; none below one.
inline int twoWayLinesToPlay(SpinContext& spin, int machineLines)
{
    return std::clamp(int(spin.lines), 0, std::clamp(machineLines, 0, kTwoWayLines));
}

void clearTwoWayState(SpinContext& spin, const twoWayClearing& how);

// pay(line, sym) judges a line; after(line, sym) runs the line's tests once
// its pay has been reported and added to nPay (which the driver zeroed).
template <class Pay, class After>
void payTwoWayLines(SpinContext& spin, const twoWayClearing& how, int machineLines, Pay&& pay, After&& after)
{
    clearTwoWayState(spin, how);
    int n = twoWayLinesToPlay(spin, machineLines);
    for (int line = 0; line < n; ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, kLinesTwentyFive[line], sym);
        int32_t p = pay(line, static_cast<const uint32_t*>(sym));
        spin.onScrItem[line] = p;
        if (how.keepsLineWon && line < kVideoLineSlots)
            spin.g_linewon[line] = p;
        spin.nPay += p;
        after(line, static_cast<const uint32_t*>(sym));
    }
}

} // namespace QV_SERVER_NS
