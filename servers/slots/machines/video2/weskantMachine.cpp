// Line bonus by bit 0x8 (the wild has no such bit, so it never completes
// one) and the screen bonus by an exact 0x10 on reels 1 and 5.
#include "weskantMachine.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

bool hasBait(uint32_t s)
{
    return (s & mchWESKANT::kBait) != 0;
}

// 3, 4, 5 from the left, 8 or 9 from the right; 0 without a run.
int baitRun(const uint32_t* s)
{
    // The left end is tried first, so five in a row give 5 and never a right-hand code.
    if (hasBait(s[0]) && hasBait(s[1]) && hasBait(s[2]))
        return !hasBait(s[3]) ? 3 : !hasBait(s[4]) ? 4 : 5;
    // Reels 1 to 3 are not all bait by now, so bait on reel 2 means reel 1 has none: reels 2 to 5
    // give 9.
    if (hasBait(s[2]) && hasBait(s[3]) && hasBait(s[4]))
        return hasBait(s[1]) ? 9 : 8;
    return 0;
}

} // namespace

int32_t PayoutWeskantBait(SpinContext& spin)
{
    // Two to ten prizes, each 1 to 39 times betpl, use at most words 0 to 10.
    int32_t n = reduceWord(spin.randLine[0], 9) + 2;
    spin.nFeature2 = n;
    int32_t total = 0;
    for (int i = 0; i < n; ++i) {
        spin.compete[i] = (reduceWord(spin.randLine[1 + i], 39) + 1) * spin.betpl;
        total += spin.compete[i];
    }
    return total;
}

// Stops are kept in sixteenths: 160 to 224 count as 10 to 14. The last stop, at index n, is
// outside nFeature2's count. With n = 2 and stops 160, 224 and 48, the pay is (10 + 14 + 3) * 3 =
// 81 times betpl.
int32_t PayoutWeskantTour(SpinContext& spin)
{
    int32_t n = reduceWord(spin.randLine[0], 5);
    spin.nFeature2 = n;
    int32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        spin.compete[i] = reduceWord(spin.randLine[1 + i], 65) + 160;
        sum += spin.compete[i] / 16;
    }
    spin.compete[n] = reduceWord(spin.randLine[n + 1], n == 4 ? 177 : 97) + 48;
    sum += spin.compete[n] / 16;
    return sum * (n + 1) * spin.betpl;
}

mchWESKANT::mchWESKANT() : video2Machine(8007), payt(table("payt")) {}

void mchWESKANT::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    std::fill(std::begin(spin.compete), std::end(spin.compete), 0);
    spin.firstScrCnt = 0;
    payTwoWayLines(
        spin, {}, data().lines,
        [&](int line, const uint32_t* sym) {
            if (int run = baitRun(sym)) {
                // The first bait line draws the prizes and sets nFeature1; later ones return the
                // same nFeature3 without drawing again.
                if (spin.nFeature1 != 1) {
                    spin.nFeature1 = 1;
                    spin.firstScrCnt = line;
                    spin.nFeature3 = PayoutWeskantBait(spin);
                }
                spin.bnsSLine[line] = run;
                return spin.nFeature3;
            }
            const v2Row* row = twoWayRow(payt, sym, spin.bnsSLine[line]);
            return row ? row->pay * spin.betpl : 0;
        },
        [](int, const uint32_t*) {});
    // This must follow the lines, since it overwrites the bait's nFeature values and reuses
    // compete. Only the tour's total is added here, as bait coins are returned line by line.
    if (reelShows(spin, 0, kTour) && reelShows(spin, 4, kTour)) {
        spin.nFeature1 = 2;
        spin.nFeature3 = PayoutWeskantTour(spin);
        spin.nPay += spin.nFeature3;
    }
}

} // namespace QV_SERVER_NS
