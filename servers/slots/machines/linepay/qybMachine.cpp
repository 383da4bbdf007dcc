// Machine 8024: twenty-five lines matched from reel 1 with a wild that
// never stands on reel 2, two pay-table triggers the server only marks, and
// the grinder and windfall scatters that count positions, not reels, and
// draw from the record's first two words directly.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

// Pays the lines, then turns two raw result words into scatter awards. evaluate parks the words in
// nFeature1 and nFeature2, PayoutQYB keeps them there while it clears its other fields, and
// TestBoneGrinderWindFall replaces them with awards or zeros. Only after that may evaluate add the
// two fields to nPay.
constexpr uint32_t kGrinder = 0x4, kWindfall = 0x8;

} // namespace

mchQYB::mchQYB() : linePayMachine(8024), paytable(table("paytable")) {}

void mchQYB::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    PayoutQYB(spin);
    // At most one of the two is non-zero here, as the scatter test clears the other. Adding them
    // before the payout would pay raw words as money.
    spin.nPay += spin.nFeature1 + spin.nFeature2;
}

void mchQYB::PayoutQYB(SpinContext& spin)
{
    // The two feature words stay: the scatter test reads them.
    spin.linewithJP = -1;
    spin.nFeature3 = spin.bHighestPay = spin.bJackpotHit = 0;
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    std::fill(std::begin(spin.bnsSLine), std::end(spin.bnsSLine), 0);
    std::fill(std::begin(spin.g_linewon), std::end(spin.g_linewon), 0);
    const lineShape* shapes = linePayShapes(data().lines);
    for (int line = 0; line < twoWayLinesToPlay(spin, data().lines); ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, shapes[line], sym);
        spin.onScrItem[line] = LinePayQYB(spin, sym, line);
        // onScrItem takes every line played, while g_linewon is written only for the first
        // kVideoLineSlots lines.
        if (line < kVideoLineSlots)
            spin.g_linewon[line] = spin.onScrItem[line];
        spin.nPay += spin.onScrItem[line];
    }
    TestBoneGrinderWindFall(spin);
}

int32_t mchQYB::LinePayQYB(SpinContext& spin, const uint32_t* sym, int line) const
{
    int row = -1;
    const v2Row* r = firstMatchRow(paytable, sym, &row);
    if (!r)
        return 0;
    spin.bnsSLine[line] = r->extra[0];
    if (row == 0)
        spin.nFeature3 = 200 + line;
    else if (row <= 3)
        spin.nFeature3 = 100 + line;
    return r->pay * spin.betpl;
}

void mchQYB::TestBoneGrinderWindFall(SpinContext& spin)
{
    static constexpr int32_t kGrinderMult[5] = {2, 4, 6, 8, 10};
    static constexpr int32_t kWindfallMult[12] = {1, 2, 3, 4, 1, 2, 3, 4, 10, 12, 14, 16};
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    int grinders = 0, windfalls = 0;
    for (int i = 0; i < kVideoWindow; ++i) {
        uint32_t s = uint32_t(spin.RR[i]);
        if (s == kGrinder) {
            ++grinders;
            // The window is stored row by row: with five reels, position 7 is reel index 2 in row
            // 1. For two symbols on one reel the lower row is kept, though both are counted.
            spin.posSpecial[i % kVideoReels] = i / kVideoReels;
        } else if (s == kWindfall) {
            ++windfalls;
            spin.posSpecial2[i % kVideoReels] = i / kVideoReels;
        }
    }
    const int32_t stake = spin.betpl * spin.lines;
    // Exactly three positions are needed, and grinders are tested first, so they win when both
    // symbols show three.
    if (grinders == 3) {
        // The unsigned cast keeps the index in range for a negative word. A word of 7 gives 7 % 5
        // = 2, which is 6 times the total bet.
        spin.nFeature1 = kGrinderMult[uint32_t(spin.nFeature1) % 5] * stake;
        spin.nFeature2 = 0;
    } else if (windfalls == 3) {
        spin.nFeature2 = kWindfallMult[uint32_t(spin.nFeature2) % 12] * stake;
        spin.nFeature1 = 0;
    } else {
        spin.nFeature1 = spin.nFeature2 = 0;
    }
}

} // namespace QV_SERVER_NS
