// Machine 8026: twenty-five two-way lines with a wild, gene-splicing runs
// paying a drawn factor on every line, rabbit scatters on the total bet,
// and the survival rounds this player reports, paid once on a spin with a
// survival line. Rounds count up to the first one above 35 (a negative one
// included) and belong to the player's next spin only.
#include "clientRoundMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kRabbit = 4096;
constexpr uint32_t kLargestRound = 35;

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

} // namespace

int32_t calcGeneSplicingBonus(SpinContext& spin, int line)
{
    if (spin.nFeature3 == 0)
        spin.nFeature3 = line + 1;
    const int32_t m = int32_t(word(spin, 0) % 4 + 1);
    spin.posSpecial2[0] = m;
    int32_t s = 1;
    for (int i = 1; i <= 4; ++i) {
        spin.posSpecial2[i] = int32_t(word(spin, i) % 4);
        s += spin.posSpecial2[i];
    }
    const int32_t f = s <= 10 ? (11 - s) * 10 : 2;
    return f * m * spin.betpl;
}

mchUVQ::mchUVQ() : linePayMachine(8026), paytable(table("paytable")) {}

void mchUVQ::UpdateSomeValues(int sub, int index, int value, int, int)
{
    if (sub == 137)
        std::fill(std::begin(g_SurvivalRoundValues), std::end(g_SurvivalRoundValues), 0);
    else if (sub == 138 && uint32_t(index) <= 7)
        g_SurvivalRoundValues[index] = value;
}

void mchUVQ::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutUVQ(spin);
    // The rounds were for this spin.
    std::fill(std::begin(g_SurvivalRoundValues), std::end(g_SurvivalRoundValues), 0);
}

void mchUVQ::PayoutUVQ(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayUVQ(spin, sym, line); },
        [](int, const uint32_t*) {});
    scatterRabbits(spin);
    if (spin.nFeature2 <= 0)
        return;
    for (int32_t v : g_SurvivalRoundValues) {
        if (uint32_t(v) > kLargestRound)
            break;
        spin.nPay += v * spin.betpl;
    }
}

int32_t mchUVQ::LinePayUVQ(SpinContext& spin, const uint32_t* sym, int line) const
{
    int32_t code = 0;
    const v2Row* row = twoWayRow(paytable, sym, code);
    if (!row)
        return 0;
    spin.bnsSLine[line] = code;
    const int32_t pay = row->pay * spin.betpl;
    // Only the spin's first survival line is named.
    if (code >= 100 && code <= 110 && spin.nFeature2 == 0)
        spin.nFeature2 = line + 1;
    if (code >= 200 && code <= 210) {
        spin.bnsSLine[line] = code - 200;
        return pay + calcGeneSplicingBonus(spin, line);
    }
    return pay;
}

void mchUVQ::scatterRabbits(SpinContext& spin)
{
    const int count = reelsShowing(spin, kRabbit, spin.posSpecial);
    if (count < 3)
        return;
    spin.nFeature1 = int32_t(uint32_t(count) - word(spin, 0) % uint32_t(count)) * spin.betpl * spin.lines * 10;
    spin.nPay += spin.nFeature1;
}

} // namespace QV_SERVER_NS
