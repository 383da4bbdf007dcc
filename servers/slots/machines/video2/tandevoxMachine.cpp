// A spin copies seven words and compete holds fifteen: line bonus k takes
// randLine[k mod 7], a 0x2 bonus reports its line only while k < 15 and a
// 0x40 bonus its pair only while k < 7; later bonuses still pay and count.
#include "tandevoxMachine.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kRecorded = 0x2, kDrawn = 0x40, kScreen = 0x1;

bool allHave(const uint32_t* o, uint32_t bit)
{
    return (o[0] & bit) && (o[1] & bit) && (o[2] & bit);
}

// The extra a matched row's bonus adds to the line.
int32_t rowBonus(SpinContext& spin, const uint32_t* outer, int line)
{
    int32_t k = spin.nFeature3;
    if (allHave(outer, kRecorded)) {
        spin.nFeature1 = 2;
        spin.firstScrCnt = line;
        if (k < int32_t(std::size(spin.compete)))
            spin.compete[k] = line;
        spin.nFeature3 = k + 1;
        return 0;
    }
    if (!allHave(outer, kDrawn))
        return 0;
    spin.nFeature1 = 4;
    int32_t v = (reduceWord(spin.randLine[k % 7], 9) + 2) * spin.betpl;
    if (k < 7) {
        spin.compete[2 * k] = line;
        spin.compete[2 * k + 1] = v;
    }
    spin.nFeature3 = k + 1;
    return v;
}

} // namespace

int32_t PayoutFloq(SpinContext& spin)
{
    int32_t n = reduceWord(spin.randLine[0], 3) + 1;
    spin.nFeature2 = n;
    int32_t points = 0;
    for (int i = 0; i < n; ++i) {
        int32_t r = reduceWord(spin.randLine[1 + i], 13);
        spin.compete[i] = r == 0 ? 3 : r <= 3 ? 2 : 1;
        points += r == 0 ? 9 : r <= 3 ? 3 : 1;
    }
    return points * spin.betpl * twoWayLinesToPlay(spin, kTwoWayLines) * 25;
}

mchTANDEVOX::mchTANDEVOX() : video2Machine(8013), payt(table("payt")) {}

void mchTANDEVOX::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 7, spin.randLine);
    spin.firstScrCnt = 0;
    payTwoWayLines(
        spin, {}, data().lines,
        [&](int line, const uint32_t* s) {
            const v2Row* row = twoWayRow(payt, s, spin.bnsSLine[line]);
            if (!row)
                return 0;
            bool right = spin.bnsSLine[line] > 5;
            const uint32_t outer[3] = {right ? s[4] : s[0], right ? s[3] : s[1], s[2]};
            return row->pay * spin.betpl + rowBonus(spin, outer, line);
        },
        [](int, const uint32_t*) {});
    if (reelShows(spin, 0, kScreen) && reelShows(spin, 2, kScreen) && reelShows(spin, 4, kScreen)) {
        spin.nFeature1 = 1;
        spin.nFeature3 = PayoutFloq(spin);
        spin.nPay += spin.nFeature3;
    }
}

} // namespace QV_SERVER_NS
