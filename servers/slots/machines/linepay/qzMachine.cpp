// Machine 8115: nine lines matched from reel 1; a wild on each of reels
// 2-4 holds them for three respins; trees (and wilds) scatter.
#include "druvMachines.h"

namespace QV_SERVER_NS {

mchDRUV08_QZ::mchDRUV08_QZ() : linePayMachine(8115), paytable(table("paytable")) {}

void mchDRUV08_QZ::CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* record, int* held)
{
    if (!record || !held)
        return;
    // The held wilds trigger again and set nRespin, which the driver's
    // count ignores.
    const bool holds[kVideoReels] = {false, true, true, true, false};
    fillHeldWindow(spin, *this, *record, held, holds);
    PayoutDRUV08_QZ(spin);
}

void mchDRUV08_QZ::PayoutDRUV08_QZ(SpinContext& spin)
{
    spin.nRespin = 0;
    payLinePayLines(
        spin, clearing(), kLinesSecond, data().lines,
        [&](int line, const uint32_t* sym) {
            const v2Row* row = druvLineRow(spin, paytable, sym, line);
            return row ? row->pay * spin.betpl : 0;
        },
        [](int, const uint32_t*) {});
    QZ_ScatterTREE(spin);
    QZ_ScatterWild(spin);
}

void mchDRUV08_QZ::QZ_ScatterTREE(SpinContext& spin)
{
    static constexpr int32_t kTimes[6] = {0, 0, 0, 2, 10, 50};
    const int32_t award = kTimes[reelsShowingAny(spin, kTree | kWild, spin.posSpecial)] * spin.betpl * spin.lines;
    spin.nPay += award;
    spin.nFeature1 = award;
}

void mchDRUV08_QZ::QZ_ScatterWild(SpinContext& spin)
{
    int32_t rows[kVideoReels];
    reelsShowing(spin, kWild, rows);
    spin.posSpecial2[0] = spin.posSpecial2[4] = -1;
    int n = 0;
    for (int r = 1; r <= 3; ++r) {
        spin.posSpecial2[r] = rows[r];
        n += rows[r] >= 0;
    }
    if (n == 3) {
        spin.nFeature2 = 3;
        spin.nRespin = 3;
    }
}

} // namespace QV_SERVER_NS
