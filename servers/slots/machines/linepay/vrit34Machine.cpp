// Machine 8028: twenty-five lines matched from reel 1, no wild; bonus runs
// pay a multiple of the bet a line drawn from word 0 on every such line,
// and three tunnels anywhere pay a drawn award on the total bet, doubled by
// word 1.
#include "drawnBonusMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kTunnel = 8;

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

} // namespace

mchVRIT34::mchVRIT34() : linePayMachine(8028), paytable(table("paytable")) {}

void mchVRIT34::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutVRIT34(spin);
}

void mchVRIT34::PayoutVRIT34(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayVRIT34(spin, sym, line); },
        [](int, const uint32_t*) {});
    spin.nPay += scatterTunnel(spin);
}

int32_t mchVRIT34::LinePayVRIT34(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    const int32_t code = row->extra[0];
    spin.bnsSLine[line] = code;
    int32_t pay = row->pay * spin.betpl;
    if (code >= 13 && code <= 15) {
        spin.bnsSLine[line] = code - 10;
        spin.nFeature1 = line + 1;
        pay += int32_t(word(spin, 0) % 5 * 5 + 5) * spin.betpl;
    }
    return pay;
}

int32_t mchVRIT34::scatterTunnel(SpinContext& spin)
{
    spin.nFeature2 = 0;
    if (reelsShowing(spin, kTunnel, spin.posSpecial) < 3)
        return 0;
    const int32_t m = int32_t(word(spin, 0) % 6) * 4 + 20;
    spin.compete[1] = m;
    int32_t award = m * spin.betpl * spin.lines;
    if (word(spin, 1) % 10 > 7) {
        spin.compete[2] = m;
        spin.nFeature3 = 2;
        award *= 2;
    } else {
        spin.nFeature3 = 1;
    }
    spin.nFeature2 = award;
    return spin.nFeature2;
}

} // namespace QV_SERVER_NS
