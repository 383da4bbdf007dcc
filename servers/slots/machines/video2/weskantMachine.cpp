// Line bonus by bit 0x8 (the wild has no such bit, so it never completes
// one) and the screen bonus by an exact 0x10 on reels 1 and 5.
#include "weskantMachine.h"

#include <algorithm>
#include <iterator>

#include "spinGlobals.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

bool hasBait(uint32_t s) { return (s & mchWESKANT::kBait) != 0; }

// 3, 4, 5 from the left, 8 or 9 from the right; 0 without a run.
int baitRun(const uint32_t* s)
{
    if (hasBait(s[0]) && hasBait(s[1]) && hasBait(s[2]))
        return !hasBait(s[3]) ? 3 : !hasBait(s[4]) ? 4 : 5;
    if (hasBait(s[2]) && hasBait(s[3]) && hasBait(s[4]))
        return hasBait(s[1]) ? 9 : 8;
    return 0;
}

} // namespace

int32_t PayoutWeskantBait()
{
    int32_t n = reduceWord(randLine[0], 9) + 2;
    nFeature2 = n;
    int32_t total = 0;
    for (int i = 0; i < n; ++i) {
        compete[i] = (reduceWord(randLine[1 + i], 39) + 1) * betpl;
        total += compete[i];
    }
    return total;
}

int32_t PayoutWeskantTour()
{
    int32_t n = reduceWord(randLine[0], 5);
    nFeature2 = n;
    int32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        compete[i] = reduceWord(randLine[1 + i], 65) + 160;
        sum += compete[i] / 16;
    }
    compete[n] = reduceWord(randLine[n + 1], n == 4 ? 177 : 97) + 48;
    sum += compete[n] / 16;
    return sum * (n + 1) * betpl;
}

mchWESKANT::mchWESKANT() : video2Machine(8007), payt(table("payt")) {}

void mchWESKANT::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    std::fill(std::begin(compete), std::end(compete), 0);
    firstScrCnt = 0;
    payTwoWayLines(
        {}, data().lines,
        [&](int line, const uint32_t* sym) {
            if (int run = baitRun(sym)) {
                if (nFeature1 != 1) {
                    nFeature1 = 1;
                    firstScrCnt = line;
                    nFeature3 = PayoutWeskantBait();
                }
                bnsSLine[line] = run;
                return nFeature3;
            }
            const v2Row* row = twoWayRow(payt, sym, bnsSLine[line]);
            return row ? row->pay * betpl : 0;
        },
        [](int, const uint32_t*) {});
    if (reelShows(0, kTour) && reelShows(4, kTour)) {
        nFeature1 = 2;
        nFeature3 = PayoutWeskantTour();
        nPay += nFeature3;
    }
}

} // namespace QV_SERVER_NS
