// Machine 8024: twenty-five lines matched from reel 1 with a wild that
// never stands on reel 2, two pay-table triggers the server only marks, and
// the grinder and windfall scatters that count positions, not reels, and
// draw from the record's first two words directly.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kGrinder = 0x4, kWindfall = 0x8;

} // namespace

mchQYB::mchQYB() : linePayMachine(8024), paytable(table("paytable")) {}

void mchQYB::evaluate(const tag_SLOTS_RESULT& result)
{
    nFeature1 = result.words[0];
    nFeature2 = result.words[1];
    PayoutQYB();
    nPay += nFeature1 + nFeature2;
}

void mchQYB::PayoutQYB()
{
    // The two feature words stay: the scatter test reads them.
    linewithJP = -1;
    nFeature3 = bHighestPay = bJackpotHit = 0;
    std::fill(std::begin(onScrItem), std::end(onScrItem), 0);
    std::fill(std::begin(bnsSLine), std::end(bnsSLine), 0);
    std::fill(std::begin(g_linewon), std::end(g_linewon), 0);
    const lineShape* shapes = linePayShapes(data().lines);
    for (int line = 0; line < twoWayLinesToPlay(data().lines); ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(shapes[line], sym);
        onScrItem[line] = LinePayQYB(sym, line);
        if (line < kVideoLineSlots)
            g_linewon[line] = onScrItem[line];
        nPay += onScrItem[line];
    }
    TestBoneGrinderWindFall();
}

int32_t mchQYB::LinePayQYB(const uint32_t* sym, int line) const
{
    int row = -1;
    const v2Row* r = firstMatchRow(paytable, sym, &row);
    if (!r)
        return 0;
    bnsSLine[line] = r->extra[0];
    if (row == 0)
        nFeature3 = 200 + line;
    else if (row <= 3)
        nFeature3 = 100 + line;
    return r->pay * betpl;
}

void mchQYB::TestBoneGrinderWindFall()
{
    static constexpr int32_t kGrinderMult[5] = {2, 4, 6, 8, 10};
    static constexpr int32_t kWindfallMult[12] = {1, 2, 3, 4, 1, 2, 3, 4, 10, 12, 14, 16};
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    std::fill(std::begin(posSpecial2), std::end(posSpecial2), -1);
    int grinders = 0, windfalls = 0;
    for (int i = 0; i < kVideoWindow; ++i) {
        uint32_t s = uint32_t(RR[i]);
        if (s == kGrinder) {
            ++grinders;
            posSpecial[i % kVideoReels] = i / kVideoReels;
        } else if (s == kWindfall) {
            ++windfalls;
            posSpecial2[i % kVideoReels] = i / kVideoReels;
        }
    }
    const int32_t stake = betpl * lines;
    if (grinders == 3) {
        nFeature1 = kGrinderMult[uint32_t(nFeature1) % 5] * stake;
        nFeature2 = 0;
    } else if (windfalls == 3) {
        nFeature2 = kWindfallMult[uint32_t(nFeature2) % 12] * stake;
        nFeature1 = 0;
    } else {
        nFeature1 = nFeature2 = 0;
    }
}

} // namespace QV_SERVER_NS
