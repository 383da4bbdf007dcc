// The line loop of the nine-line machines whose pay rows carry a code: the
// spin's clearing (nPay is left as the driver set it, and added to), every
// played line matched from reel 1 with its row's code in lineflag, and the
// machine's step that runs the line's bonuses and may replace its pay before
// it is reported and added. No row of these machines is a top award.
#pragma once

#include <cstdint>

#include "linePayEngine.h"
#include "spinContext.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

constexpr int kCodedLines = 9;

// Feature words, flags and per-line reports these machines write afresh
// each spin: nFeature1-3, the top and jackpot flags, the jackpot line,
// posSpecial3, g_linewon and lineflag.
void clearCodedLineState(SpinContext& spin);

// The total bet the bonuses pay on: the bet a line times the lines judged.
inline int32_t codedStake(SpinContext& spin)
{
    return spin.betpl * videoLinesToPlay(spin, kCodedLines);
}

// step(line, pay) gives what the line pays, pay being its row's.
template <class Step>
void payCodedLines(SpinContext& spin, const v2Table& t, Step&& step)
{
    clearCodedLineState(spin);
    const int n = videoLinesToPlay(spin, kCodedLines);
    for (int line = 0; line < n; ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, kLinesCoded[line], sym);
        spin.g_linewon[line] = step(line, leftLinePay(spin, t, sym, spin.betpl, line));
        spin.nPay += spin.g_linewon[line];
    }
}

} // namespace QV_SERVER_NS
