// Feature prizes of the first-match machines: the first played line that
// pays nothing and matches the second table wins that row's prize, its
// index drawn from the spin's first word; a count scatter pays the total
// bet.
#include "featurePrize.h"

#include <algorithm>

#include "spinContext.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

constexpr featurePrizeRules kTrimz{"payt_as", 0x2, {10, 60, 300}};
constexpr featurePrizeRules kTwindel{"payt_ctr", 0x4, {10, 80, 400}};

// Prize index 1 to 4 of the drawn percentage.
int prizeIndex(int32_t percent)
{
    return percent < 40 ? 1 : percent < 70 ? 2 : percent < 90 ? 3 : 4;
}

} // namespace

featurePrizeMachine::featurePrizeMachine(uint32_t id, const featurePrizeRules& r)
    : video2Machine(id), rules(r), payt(table("payt")), second(table(r.secondTable))
{
}

int32_t featurePrizeMachine::linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const
{
    int32_t pay = firstMatchPay(spin, payt, sym, bet);
    if (pay != 0 || spin.nFeature2 != 0)
        return pay;
    const v2Row* row = firstMatchRow(second, sym);
    if (!row)
        return 0;
    spin.randph1 = reduceWord(spin.randph1, 100);
    int k = prizeIndex(spin.randph1);
    spin.randph1 = row->pay; // the row's symbol count
    spin.nFeature2 = row->extra[k - 1] * bet;
    return 0;
}

void featurePrizeMachine::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.randph1 = result.words[0];
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    spin.nFeature2 = 0;
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    bool recorded = false;
    payVideoLines(spin, kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int32_t pay = linePay(spin, sym, spin.betpl);
        if (!recorded && spin.nFeature2 != 0) {
            recorded = true;
            spin.specialLine2 = line;
            for (int k = 0; k < std::min<int32_t>(spin.randph1, kV2Reels); ++k)
                spin.posSpecial2[k] = kLineSetA[line][k];
        }
        return pay;
    });
    spin.nFeature1 = 0;
    int n = scatterCount(scanScatter(spin, rules.scatter, spin.posSpecial));
    if (n >= 3)
        spin.nFeature1 = rules.scatterPays[n - 3] * totalBet(spin);
    spin.nPay += spin.nFeature1;
    spin.nPay += spin.nFeature2;
}

const char* featurePrizeTable(uint32_t machineId)
{
    return machineId == 4017 ? kTrimz.secondTable : machineId == 4021 ? kTwindel.secondTable : nullptr;
}

mchTRIMZ::mchTRIMZ() : featurePrizeMachine(4017, kTrimz) {}
mchTWINDEL::mchTWINDEL() : featurePrizeMachine(4021, kTwindel) {}

} // namespace QV_SERVER_NS
