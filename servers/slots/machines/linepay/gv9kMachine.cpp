// Machine 8112: nine lines of the 81xx table from reel 1; the wild of reels
// 2-4 doubles a line once for each it stands on; the jewel-box picks when
// every reel shows a box; the jeweler scatter.
#include <algorithm>

#include "druvMachines.h"

namespace QV_SERVER_NS {

// Pays the lines, then the jeweler scatter, then the jewel-box picks, all adding to nPay. The
// fifteen record words copied to randLine feed the picks. The line loop must come first, because
// its clearing zeroes nFeature1, nFeature2 and bnsSLine, which the features then fill.
mchDRUV08_GV9K::mchDRUV08_GV9K() : linePayMachine(8112), paytable(table("paytable")) {}

void mchDRUV08_GV9K::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutDRUV08_GrundelVasko9K(spin);
}

void mchDRUV08_GV9K::PayoutDRUV08_GrundelVasko9K(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), kLinesSecond, data().lines,
        [&](int line, const uint32_t* sym) { return LinePayDRUV08_GrundelVasko9K(spin, sym, line); },
        [](int, const uint32_t*) {});
    ScatterJeweler(spin);
    CheckJewelBox(spin);
}

int32_t mchDRUV08_GV9K::LinePayDRUV08_GrundelVasko9K(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = druvLineRow(spin, paytable, sym, line);
    if (!row)
        return 0;
    // A wild doubles only where q reaches its reel: with q 3 and wilds on reels 2, 3 and 4, the
    // pay is four times the row's.
    const int32_t q = row->extra[0];
    int32_t p = row->pay;
    if (sym[1] == kWild && q > 1)
        p *= 2;
    if (sym[2] == kWild && q > 2)
        p *= 2;
    if (sym[3] == kWild && q >= 4)
        p *= 2;
    return p * spin.betpl;
}

void mchDRUV08_GV9K::ScatterJeweler(SpinContext& spin)
{
    static constexpr int32_t kTimes[6] = {0, 0, 2, 5, 20, 100};
    const int32_t award = kTimes[reelsShowing(spin, kJeweler, spin.posSpecial)] * spin.betpl * spin.lines;
    spin.nPay += award;
    spin.nFeature2 = award;
}

void mchDRUV08_GV9K::CheckJewelBox(SpinContext& spin)
{
    // A local array, since posSpecial already holds the jeweler's rows.
    int32_t rows[kVideoReels];
    if (reelsShowing(spin, kJewelBox, rows) == kVideoReels)
        spin.nPay += calcJewelBoxBonus(spin);
}

int32_t mchDRUV08_GV9K::calcJewelBoxBonus(SpinContext& spin)
{
    // The -1 box is the double.
    static constexpr int32_t jewelBoxValues[15] = {1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 10, -1};
    int32_t boxes[15];
    std::copy(jewelBoxValues, jewelBoxValues + 15, boxes);
    // The double adds a sixth paying pick and doubles the whole total, earlier picks included: 1,
    // -1, 2, 3, 4, 5 sum to 15 and pay 30 x betpl x lines.
    int n = 15, allowed = 5, doubled = -1;
    int32_t total = 0;
    for (int i = 0; i < 15; ++i) {
        const int r = int(uint32_t(spin.randLine[i]) % uint32_t(n));
        const int32_t v = boxes[r];
        // Later picks are recorded too, though only those below allowed pay.
        spin.bnsSLine[10 + i] = v;
        if (i < allowed) {
            if (v == -1) {
                ++allowed;
                doubled = i;
            } else {
                total += v * spin.betpl * spin.lines;
            }
        }
        // Closing the gap keeps the remaining boxes in front, so none is picked twice.
        std::copy(boxes + r + 1, boxes + n, boxes + r);
        --n;
    }
    const int32_t award = doubled >= 0 ? 2 * total : total;
    spin.bnsSLine[9] = doubled;
    spin.nFeature1 = award;
    return award;
}

} // namespace QV_SERVER_NS
