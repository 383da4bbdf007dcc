// Machine 8115: nine lines matched from reel 1; a wild on each of reels
// 2-4 holds them for three respins; trees (and wilds) scatter.
#include "druvMachines.h"

namespace QV_SERVER_NS {

mchDRUV08_QZ::mchDRUV08_QZ() : linePayMachine(8115), paytable(table("paytable")) {}

void mchDRUV08_QZ::CalcRespinResult(tag_SLOTS_RESULT* record, int* held)
{
    if (!record || !held)
        return;
    // The held wilds trigger again and set nRespin, which the driver's
    // count ignores.
    const bool holds[kVideoReels] = {false, true, true, true, false};
    fillHeldWindow(*this, *record, held, holds);
    PayoutDRUV08_QZ();
}

void mchDRUV08_QZ::PayoutDRUV08_QZ()
{
    nRespin = 0;
    payLinePayLines(
        clearing(), kLinesSecond, data().lines,
        [&](int line, const uint32_t* sym) {
            const v2Row* row = druvLineRow(paytable, sym, line);
            return row ? row->pay * betpl : 0;
        },
        [](int, const uint32_t*) {});
    QZ_ScatterTREE();
    QZ_ScatterWild();
}

void mchDRUV08_QZ::QZ_ScatterTREE()
{
    static constexpr int32_t kTimes[6] = {0, 0, 0, 2, 10, 50};
    const int32_t award = kTimes[reelsShowingAny(kTree | kWild, posSpecial)] * betpl * lines;
    nPay += award;
    nFeature1 = award;
}

void mchDRUV08_QZ::QZ_ScatterWild()
{
    int32_t rows[kVideoReels];
    reelsShowing(kWild, rows);
    posSpecial2[0] = posSpecial2[4] = -1;
    int n = 0;
    for (int r = 1; r <= 3; ++r) {
        posSpecial2[r] = rows[r];
        n += rows[r] >= 0;
    }
    if (n == 3) {
        nFeature2 = 3;
        nRespin = 3;
    }
}

} // namespace QV_SERVER_NS
