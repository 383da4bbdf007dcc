// Respin machines: 4002's run of scatters from reel 0 wins 10, 20 or 30
// respins at a multiplier of its five drawn words; 4003's three or more
// scatters anywhere win 10 at 2, 3 or 5 times, and its respins pay by
// their own table.
#include "respinLines.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "v2LineEngines.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

// The wild's row on each reel whose mark a paying line set.
void markWilds(SpinContext& spin)
{
    // A paying line leaves 1 in posSpecial2 for a reel; here that mark is swapped for the lowest
    // row index showing the wild, and reels still at -1 stay unmarked.
    for (int r = 0; r < kVideoReels; ++r) {
        for (int row = 0; row < kVideoRows; ++row) {
            if (uint32_t(spin.RR[row * kVideoReels + r]) == respinLineMachine::kWild) {
                if (spin.posSpecial2[r] == 1)
                    spin.posSpecial2[r] = row;
                // Stopping at the first wild matters: a mark just rewritten to row 1 looks like a
                // fresh mark, so a second wild on row 2 would overwrite it.
                break;
            }
        }
    }
}

void scatterUM(SpinContext& spin)
{
    spin.nRespin = spin.nFeature1 = 0;
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    int run = 0;
    while (run < kVideoReels) {
        int32_t row[kVideoReels];
        // The mask 1 << run asks about one reel at a time, so a scatter beyond a gap never
        // lengthens the run.
        if (!scanScatter(spin, mchSWOLK::kScatter, row, 1 << run))
            break;
        spin.posSpecial[run] = row[run];
        ++run;
    }
    static constexpr int32_t kPay[6] = {0, 0, 1, 5, 10, 50}, kRespins[6] = {0, 0, 0, 10, 20, 30};
    const int32_t t = totalBet(spin);
    spin.nPay += kPay[run] * t;
    spin.nRespin = kRespins[run];
    // A run of two still pays one total bet but wins no respins, so its rows are cleared. Reels 0
    // and 1 suffice, since a run of three or more has respins.
    if (spin.nRespin == 0) {
        spin.posSpecial[0] = spin.posSpecial[1] = -1;
        return;
    }
    int zeros = 0;
    for (int k = 0; k < 5; ++k) {
        // Each word becomes 0 to 5 and the zeros choose the multiplier: 0, 4, 0, 2, 5 hold two
        // zeros, which gives 3.
        spin.onScrItem[k] = reduceWord(spin.onScrItem[k], 6);
        zeros += spin.onScrItem[k] == 0;
    }
    static constexpr int32_t kMultiplier[6] = {1, 2, 3, 4, 5, 10};
    spin.nFeature1 = kMultiplier[zeros];
}

void scatterSP(SpinContext& spin)
{
    // Reduced to 0 to 2 even when nothing is won, which keeps it a valid index into kMultiplier
    // below.
    spin.randph1 = reduceWord(spin.randph1, 3);
    spin.nFeature1 = spin.nRespin = 0;
    int n = scatterCount(scanScatter(spin, mchVALPOSK::kScatter, spin.posSpecial));
    static constexpr int32_t kPay[6] = {0, 0, 2, 5, 20, 100}, kMultiplier[3] = {2, 3, 5};
    spin.nPay += kPay[n] * totalBet(spin);
    if (n >= 3) {
        spin.nRespin = 10;
        spin.nFeature1 = kMultiplier[spin.randph1];
    }
    // Two scatters pay twice the total bet and keep their rows for display, though respins need
    // three.
    if (n < 2)
        std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
}

} // namespace

respinLineMachine::respinLineMachine(uint32_t id) : video2Machine(id) {}

int32_t respinLineMachine::linePay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet)
{
    int index = -1;
    const v2Row* row = firstMatchRow(t, sym, &index);
    if (!row)
        return 0;
    if (row->pay == 10000)
        spin.bHighestPay = 1;
    // extra[0] is the number of leading reels to check for wilds; the cap keeps k inside the five
    // symbols of the line.
    for (int k = 0; k < std::min<int32_t>(row->extra[0], kVideoReels); ++k)
        if (sym[k] == kWild)
            spin.posSpecial2[k] = 1;
    return row->pay * bet;
}

void respinLineMachine::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    payout(spin, result, false);
}

void respinLineMachine::CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int*)
{
    if (!result)
        return;
    // The window has to be refilled first, because payout evaluates what the window shows, just as
    // it does for a normal spin.
    fillRespinWindow(spin, *result);
    payout(spin, *result, true);
}

void respinLineMachine::payLines(SpinContext& spin, const lineShape* shapes, const v2Table& t)
{
    spin.bJackpotHit = 0;
    // Cleared once before the lines, not per line, since linePay adds marks from each paying line
    // in turn.
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    payVideoLines(spin, shapes, data().lines,
                  [&](int, const uint32_t* sym) { return linePay(spin, t, sym, spin.betpl); });
}

mchSWOLK::mchSWOLK() : respinLineMachine(4002), payt(table("payt")) {}

void mchSWOLK::payout(SpinContext& spin, const tag_SLOTS_RESULT& result, bool)
{
    // scatterUM reduces these words in place, so they are copied afresh for each evaluation.
    // markWilds comes last because it needs the marks that payLines leaves.
    std::copy(result.words, result.words + 5, spin.onScrItem);
    payLines(spin, kLineSetA, payt);
    scatterUM(spin);
    markWilds(spin);
}

mchVALPOSK::mchVALPOSK() : respinLineMachine(4003), payt(table("payt")), respinPayt(table("payt_respin")) {}

void mchVALPOSK::payout(SpinContext& spin, const tag_SLOTS_RESULT& result, bool onRespin)
{
    spin.randph1 = result.words[0];
    spin.linewithJP = -1;
    payLines(spin, kLinesFifteen, onRespin ? respinPayt : payt);
    scatterSP(spin);
    markWilds(spin);
}

} // namespace QV_SERVER_NS
