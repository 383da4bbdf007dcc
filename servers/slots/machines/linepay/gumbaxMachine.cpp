// Machine 8119: seven lines matched from reel 1; a paying line led by two
// or more wilds holds those reels for five respins; scatter pays.
#include "druvMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

mchDRUV08_GUMBAX::mchDRUV08_GUMBAX() : linePayMachine(8119), paytable(table("paytable")) {}

void mchDRUV08_GUMBAX::CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* record, int* held)
{
    if (!record || !held)
        return;
    // Reels 1 and 2 are always held; a count outside 2-5 holds no more.
    const int32_t k = held[5];
    const bool holds[kVideoReels] = {true, true, k > 2, k > 3, k > 4};
    fillHeldWindow(spin, *this, *record, held, holds);
    PayoutDRUV08_GUMBAX(spin);
}

void mchDRUV08_GUMBAX::PayoutDRUV08_GUMBAX(SpinContext& spin)
{
    spin.nFeature3 = -1;
    spin.nRespin = 0;
    payLinePayLines(
        spin, clearing(), kLinesRespin, data().lines,
        [&](int line, const uint32_t* sym) { return LinePayDRUV08_GUMBAX(spin, sym, line); },
        [](int, const uint32_t*) {});
    GUMBAX_ScatterSS(spin);
}

int32_t mchDRUV08_GUMBAX::LinePayDRUV08_GUMBAX(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = druvLineRow(spin, paytable, sym, line);
    if (!row)
        return 0;
    const int q = std::min<int>(row->extra[0], kVideoReels);
    int k = 0;
    while (k < q && sym[k] == kWild)
        ++k;
    // The last qualifying line of the spin sets the held count.
    if (k >= 2) {
        spin.nFeature2 = k;
        spin.nFeature3 = line;
        spin.nRespin = 5;
    }
    return row->pay * spin.betpl;
}

void mchDRUV08_GUMBAX::GUMBAX_ScatterSS(SpinContext& spin)
{
    static constexpr int32_t kTimes[6] = {0, 0, 0, 5, 20, 250};
    const int32_t award = kTimes[reelsShowingAny(spin, kScatter, spin.posSpecial)] * spin.betpl * spin.lines;
    spin.nPay += award;
    spin.nFeature1 = award;
}

} // namespace QV_SERVER_NS
