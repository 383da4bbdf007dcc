// Machine 8111: nine lines matched from reel 1, a wild that doubles the
// lines it helps, and ten respins paying triple after three scatters.
#include "druvMachines.h"

namespace QV_SERVER_NS {

mchDRUV08_GRUNPIMS::mchDRUV08_GRUNPIMS() : linePayMachine(8111), paytable(table("paytable")) {}

void mchDRUV08_GRUNPIMS::CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* record, int*)
{
    if (!record)
        return;
    // The respin's own scatters set nRespin again; the driver's count
    // stands, so the series is always ten.
    CalcResult(spin, record);
    spin.nPay *= 3;
}

void mchDRUV08_GRUNPIMS::PayoutDRUV08_GRUNPIMS(SpinContext& spin)
{
    spin.nRespin = 0;
    payLinePayLines(
        spin, clearing(), kLinesRespin, data().lines,
        [&](int line, const uint32_t* sym) { return LinePayDRUV08_GRUNPIMS(spin, sym, line); },
        [](int, const uint32_t*) {});
    GRUNPIMS_ScatterCO(spin);
}

int32_t mchDRUV08_GRUNPIMS::LinePayDRUV08_GRUNPIMS(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = druvLineRow(spin, paytable, sym, line);
    if (!row)
        return 0;
    const int q = row->extra[0];
    int wilds = 0;
    for (int r = 0; r < q && r < kVideoReels; ++r)
        wilds += sym[r] == kWild;
    const int32_t pay = row->pay * spin.betpl;
    return wilds != 0 && wilds != q ? 2 * pay : pay;
}

void mchDRUV08_GRUNPIMS::GRUNPIMS_ScatterCO(SpinContext& spin)
{
    static constexpr int32_t kTimes[6] = {0, 0, 2, 5, 20, 400};
    const int n = reelsShowingAny(spin, kScatter, spin.posSpecial);
    const int32_t award = kTimes[n] * spin.betpl * spin.lines;
    spin.nPay += award;
    spin.nFeature1 = award;
    if (n >= 3) {
        spin.nFeature2 = 1;
        spin.nRespin = 10;
    }
}

} // namespace QV_SERVER_NS
