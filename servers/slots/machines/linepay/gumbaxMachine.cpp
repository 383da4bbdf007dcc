// Machine 8119: seven lines matched from reel 1; a paying line led by two
// or more wilds holds those reels for five respins; scatter pays.
#include "druvMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

mchDRUV08_GUMBAX::mchDRUV08_GUMBAX() : linePayMachine(8119), paytable(table("paytable")) {}

void mchDRUV08_GUMBAX::CalcRespinResult(tag_SLOTS_RESULT* record, int* held)
{
    if (!record || !held)
        return;
    // Reels 1 and 2 are always held; a count outside 2-5 holds no more.
    const int32_t k = held[5];
    const bool holds[kVideoReels] = {true, true, k > 2, k > 3, k > 4};
    fillHeldWindow(*this, *record, held, holds);
    PayoutDRUV08_GUMBAX();
}

void mchDRUV08_GUMBAX::PayoutDRUV08_GUMBAX()
{
    nFeature3 = -1;
    nRespin = 0;
    payLinePayLines(
        clearing(), kLinesRespin, data().lines, [&](int line, const uint32_t* sym) { return LinePayDRUV08_GUMBAX(sym, line); },
        [](int, const uint32_t*) {});
    GUMBAX_ScatterSS();
}

int32_t mchDRUV08_GUMBAX::LinePayDRUV08_GUMBAX(const uint32_t* sym, int line) const
{
    const v2Row* row = druvLineRow(paytable, sym, line);
    if (!row)
        return 0;
    const int q = std::min<int>(row->extra[0], kVideoReels);
    int k = 0;
    while (k < q && sym[k] == kWild)
        ++k;
    // The last qualifying line of the spin sets the held count.
    if (k >= 2) {
        nFeature2 = k;
        nFeature3 = line;
        nRespin = 5;
    }
    return row->pay * betpl;
}

void mchDRUV08_GUMBAX::GUMBAX_ScatterSS()
{
    static constexpr int32_t kTimes[6] = {0, 0, 0, 5, 20, 250};
    const int32_t award = kTimes[reelsShowingAny(kScatter, posSpecial)] * betpl * lines;
    nPay += award;
    nFeature1 = award;
}

} // namespace QV_SERVER_NS
