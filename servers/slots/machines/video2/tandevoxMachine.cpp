// A spin copies seven words and compete holds fifteen: line bonus k takes
// randLine[k mod 7], a 0x2 bonus reports its line only while k < 15 and a
// 0x40 bonus its pair only while k < 7; later bonuses still pay and count.
#include "tandevoxMachine.h"

#include <algorithm>
#include <iterator>

#include "spinGlobals.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kRecorded = 0x2, kDrawn = 0x40, kScreen = 0x1;

bool allHave(const uint32_t* o, uint32_t bit) { return (o[0] & bit) && (o[1] & bit) && (o[2] & bit); }

// The extra a matched row's bonus adds to the line.
int32_t rowBonus(const uint32_t* outer, int line)
{
    int32_t k = nFeature3;
    if (allHave(outer, kRecorded)) {
        nFeature1 = 2;
        firstScrCnt = line;
        if (k < int32_t(std::size(compete)))
            compete[k] = line;
        nFeature3 = k + 1;
        return 0;
    }
    if (!allHave(outer, kDrawn))
        return 0;
    nFeature1 = 4;
    int32_t v = (reduceWord(randLine[k % 7], 9) + 2) * betpl;
    if (k < 7) {
        compete[2 * k] = line;
        compete[2 * k + 1] = v;
    }
    nFeature3 = k + 1;
    return v;
}

} // namespace

int32_t PayoutFloq()
{
    int32_t n = reduceWord(randLine[0], 3) + 1;
    nFeature2 = n;
    int32_t points = 0;
    for (int i = 0; i < n; ++i) {
        int32_t r = reduceWord(randLine[1 + i], 13);
        compete[i] = r == 0 ? 3 : r <= 3 ? 2 : 1;
        points += r == 0 ? 9 : r <= 3 ? 3 : 1;
    }
    return points * betpl * twoWayLinesToPlay(kTwoWayLines) * 25;
}

mchTANDEVOX::mchTANDEVOX() : video2Machine(8013), payt(table("payt")) {}

void mchTANDEVOX::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 7, randLine);
    firstScrCnt = 0;
    payTwoWayLines(
        {}, data().lines,
        [&](int line, const uint32_t* s) {
            const v2Row* row = twoWayRow(payt, s, bnsSLine[line]);
            if (!row)
                return 0;
            bool right = bnsSLine[line] > 5;
            const uint32_t outer[3] = {right ? s[4] : s[0], right ? s[3] : s[1], s[2]};
            return row->pay * betpl + rowBonus(outer, line);
        },
        [](int, const uint32_t*) {});
    if (reelShows(0, kScreen) && reelShows(2, kScreen) && reelShows(4, kScreen)) {
        nFeature1 = 1;
        nFeature3 = PayoutFloq();
        nPay += nFeature3;
    }
}

} // namespace QV_SERVER_NS
