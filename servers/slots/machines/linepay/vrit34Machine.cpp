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

uint32_t word(int i) { return uint32_t(randLine[i]); }

} // namespace

mchVRIT34::mchVRIT34() : linePayMachine(8028), paytable(table("paytable")) {}

void mchVRIT34::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    PayoutVRIT34();
}

void mchVRIT34::PayoutVRIT34()
{
    payLinePayLines(
        clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayVRIT34(sym, line); },
        [](int, const uint32_t*) {});
    nPay += scatterTunnel();
}

int32_t mchVRIT34::LinePayVRIT34(const uint32_t* sym, int line) const
{
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    const int32_t code = row->extra[0];
    bnsSLine[line] = code;
    int32_t pay = row->pay * betpl;
    if (code >= 13 && code <= 15) {
        bnsSLine[line] = code - 10;
        nFeature1 = line + 1;
        pay += int32_t(word(0) % 5 * 5 + 5) * betpl;
    }
    return pay;
}

int32_t mchVRIT34::scatterTunnel()
{
    nFeature2 = 0;
    if (reelsShowing(kTunnel, posSpecial) < 3)
        return 0;
    const int32_t m = int32_t(word(0) % 6) * 4 + 20;
    compete[1] = m;
    int32_t award = m * betpl * lines;
    if (word(1) % 10 > 7) {
        compete[2] = m;
        nFeature3 = 2;
        award *= 2;
    } else {
        nFeature3 = 1;
    }
    nFeature2 = award;
    return nFeature2;
}

} // namespace QV_SERVER_NS
