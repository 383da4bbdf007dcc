// Machine 8025: twenty-five two-way lines, a puzzle bonus on runs of the
// puzzle symbol paid on every such line, and the printing bonus whose stage
// values this player reports before the spin: each counts up to the stage
// limit the server draws from the spin's words, the first value outside
// ends the stages, and the reports count on the player's next spin only.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr int32_t kDenoms[7] = {1, 2, 5, 10, 20, 50, 100};

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

} // namespace

int32_t brondivaxStageLimit(int stage, int32_t w)
{
    static constexpr int32_t roundLimitMin[7] = {3, 3, 2, 2, 2, 1, 1};
    static constexpr int32_t roundLimitMax[7] = {5, 5, 4, 4, 4, 3, 3};
    if (stage < 0 || stage > 6)
        return 0;
    return int32_t(uint32_t(w) % uint32_t(roundLimitMax[stage] - roundLimitMin[stage] + 1)) + roundLimitMin[stage];
}

int32_t calcPuzzleBonus(SpinContext& spin)
{
    const int32_t multiplier = int32_t(word(spin, 0) % 9 + 2);
    int32_t left[7];
    std::copy(kDenoms, kDenoms + 7, left);
    int32_t picks[6];
    for (int i = 0; i < 6; ++i) {
        int n = 7 - i;
        int at = int(word(spin, 1 + i) % uint32_t(n));
        picks[i] = left[at];
        std::copy(left + at + 1, left + n, left + at);
    }
    // Word 7 lets the player keep the fourth pick too; otherwise picks 3-5 go.
    if (word(spin, 7) % 6 != 0)
        picks[3] = 0;
    return (picks[0] + picks[3]) * multiplier * spin.betpl;
}

mchBRONDIVAX::mchBRONDIVAX() : linePayMachine(8025), paytable(table("paytable")) {}

void mchBRONDIVAX::UpdateSomeValues(int sub, int stage, int value, int, int)
{
    if (sub == 133)
        std::fill(std::begin(g_PrintRoundValues), std::end(g_PrintRoundValues), 0);
    else if (sub == 134 && stage >= 0 && stage <= 6)
        g_PrintRoundValues[stage] = value;
}

void mchBRONDIVAX::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutBRONDIVAX(spin);
    // The reports were for this spin.
    std::fill(std::begin(g_PrintRoundValues), std::end(g_PrintRoundValues), 0);
}

void mchBRONDIVAX::PayoutBRONDIVAX(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines,
        [&](int line, const uint32_t* sym) { return LinePayBRONDIVAX(spin, sym, line); }, [](int, const uint32_t*) {});
    if (spin.nFeature1 <= 0)
        return;
    // initPrintingBonusValues, then the stages up to the first value outside.
    for (int i = 0; i < 7; ++i) {
        int32_t v = g_PrintRoundValues[i];
        if (v < 1 || v > brondivaxStageLimit(i, spin.randLine[i]))
            break;
        spin.nPay += v * kDenoms[i] * spin.betpl;
    }
}

int32_t mchBRONDIVAX::LinePayBRONDIVAX(SpinContext& spin, const uint32_t* sym, int line) const
{
    int32_t code = 0;
    const v2Row* row = twoWayRow(paytable, sym, code);
    if (!row)
        return 0;
    spin.bnsSLine[line] = code;
    int32_t pay = row->pay * spin.betpl;
    if (code == 17) {
        spin.nFeature1 = 1;
        return pay;
    }
    if (code > 20) {
        if (spin.nFeature2 == 0)
            spin.nFeature2 = line + 1;
        spin.bnsSLine[line] -= 20;
        return pay + calcPuzzleBonus(spin);
    }
    return pay;
}

} // namespace QV_SERVER_NS
