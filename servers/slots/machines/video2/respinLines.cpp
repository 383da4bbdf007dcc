// Respin machines: 4002's run of scatters from reel 0 wins 10, 20 or 30
// respins at a multiplier of its five drawn words; 4003's three or more
// scatters anywhere win 10 at 2, 3 or 5 times, and its respins pay by
// their own table.
#include "respinLines.h"

#include <algorithm>
#include <iterator>

#include "spinGlobals.h"
#include "v2LineEngines.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

// The wild's row on each reel whose mark a paying line set.
void markWilds()
{
    for (int r = 0; r < kVideoReels; ++r) {
        for (int row = 0; row < kVideoRows; ++row) {
            if (uint32_t(RR[row * kVideoReels + r]) == respinLineMachine::kWild) {
                if (posSpecial2[r] == 1)
                    posSpecial2[r] = row;
                break;
            }
        }
    }
}

void scatterUM()
{
    nRespin = nFeature1 = 0;
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    int run = 0;
    while (run < kVideoReels) {
        int32_t row[kVideoReels];
        if (!scanScatter(mchSWOLK::kScatter, row, 1 << run))
            break;
        posSpecial[run] = row[run];
        ++run;
    }
    static constexpr int32_t kPay[6] = {0, 0, 1, 5, 10, 50}, kRespins[6] = {0, 0, 0, 10, 20, 30};
    const int32_t t = totalBet();
    nPay += kPay[run] * t;
    nRespin = kRespins[run];
    if (nRespin == 0) {
        posSpecial[0] = posSpecial[1] = -1;
        return;
    }
    int zeros = 0;
    for (int k = 0; k < 5; ++k) {
        onScrItem[k] = reduceWord(onScrItem[k], 6);
        zeros += onScrItem[k] == 0;
    }
    static constexpr int32_t kMultiplier[6] = {1, 2, 3, 4, 5, 10};
    nFeature1 = kMultiplier[zeros];
}

void scatterSP()
{
    randph1 = reduceWord(randph1, 3);
    nFeature1 = nRespin = 0;
    int n = scatterCount(scanScatter(mchVALPOSK::kScatter, posSpecial));
    static constexpr int32_t kPay[6] = {0, 0, 2, 5, 20, 100}, kMultiplier[3] = {2, 3, 5};
    nPay += kPay[n] * totalBet();
    if (n >= 3) {
        nRespin = 10;
        nFeature1 = kMultiplier[randph1];
    }
    if (n < 2)
        std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
}

} // namespace

respinLineMachine::respinLineMachine(uint32_t id) : video2Machine(id) {}

int32_t respinLineMachine::linePay(const v2Table& t, const uint32_t* sym, int32_t bet)
{
    int index = -1;
    const v2Row* row = firstMatchRow(t, sym, &index);
    if (!row)
        return 0;
    if (row->pay == 10000)
        bHighestPay = 1;
    for (int k = 0; k < std::min<int32_t>(row->extra[0], kVideoReels); ++k)
        if (sym[k] == kWild)
            posSpecial2[k] = 1;
    return row->pay * bet;
}

void respinLineMachine::evaluate(const tag_SLOTS_RESULT& result) { payout(result, false); }

void respinLineMachine::CalcRespinResult(tag_SLOTS_RESULT* result, int*)
{
    if (!result)
        return;
    fillRespinWindow(*result);
    payout(*result, true);
}

void respinLineMachine::payLines(const lineShape* shapes, const v2Table& t)
{
    bJackpotHit = 0;
    std::fill(std::begin(posSpecial2), std::end(posSpecial2), -1);
    payVideoLines(shapes, data().lines, [&](int, const uint32_t* sym) { return linePay(t, sym, betpl); });
}

mchSWOLK::mchSWOLK() : respinLineMachine(4002), payt(table("payt")) {}

void mchSWOLK::payout(const tag_SLOTS_RESULT& result, bool)
{
    std::copy(result.words, result.words + 5, onScrItem);
    payLines(kLineSetA, payt);
    scatterUM();
    markWilds();
}

mchVALPOSK::mchVALPOSK() : respinLineMachine(4003), payt(table("payt")), respinPayt(table("payt_respin")) {}

void mchVALPOSK::payout(const tag_SLOTS_RESULT& result, bool onRespin)
{
    randph1 = result.words[0];
    linewithJP = -1;
    payLines(kLinesFifteen, onRespin ? respinPayt : payt);
    scatterSP();
    markWilds();
}

} // namespace QV_SERVER_NS
