// Machine 4001 pays row 0 four times over on line 8 and opens a bonus of
// two to four prizes when its bonus symbol shows on reels 0-2; machine 4024
// falls through its plain rows to rows in which the wild multiplies.
#include "bonusMachines.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

// Judges the played lines and then the scatter on two machines, each through a callback that
// payVideoLines runs per line and whose return is that line's pay. On 4001, evaluate parks the
// spin's first word in nFeature3 before scatterGE draws a prize row with it and leaves the total
// in nFeature1 for evaluate to add. On 4024, linePay reports a wild row through its reference
// arguments, and evaluate files it by line.
constexpr int kLine8 = 8;

// The bonus prizes in multiples of the total bet: four symbols draw one of
// two rows of three, five one of six rows of four.
constexpr int32_t foureggs[2][3] = {{10, 15, 0}, {15, 10, 0}};
constexpr int32_t fiveeggs[6][4] = {{10, 15, 75, 0}, {10, 10, 15, 0}, {15, 10, 75, 0},
                                    {15, 75, 10, 0}, {75, 15, 10, 0}, {75, 10, 15, 0}};

void scatterGE(SpinContext& spin)
{
    spin.nFeature1 = spin.nFeature2 = 0;
    int shown = scanScatter(spin, mchBRANQUIL::kBonus, spin.posSpecial, kAllReels, scatterMatch::equal);
    if (!fixedReels(shown, 0x07))
        return;
    const int32_t t = totalBet(spin);
    // Reel 3 decides before reel 4 is looked at: symbols on reels 0, 1, 2 and 4 still give the
    // fixed prize of three times the total bet, with no draw.
    if (!(shown & 0x08)) {
        spin.onScrItem[0] = 3 * t;
        spin.onScrItem[1] = 0;
        spin.nFeature1 = 3 * t;
        spin.nFeature2 = 3;
        return;
    }
    bool five = (shown & 0x10) != 0;
    int32_t k = reduceWord(spin.nFeature3, five ? 6 : 2);
    // The drawn row becomes its offset in the flattened table: row 2 of the five-symbol prizes
    // gives 4 x 2 = 8.
    spin.nFeature3 = (five ? 4 : 3) * k;
    const int32_t* row = five ? fiveeggs[k] : foureggs[k];
    int n = five ? 4 : 3;
    for (int i = 0; i < n; ++i) {
        spin.onScrItem[i] = row[i] * t;
        spin.nFeature1 += spin.onScrItem[i];
    }
    spin.nFeature2 = five ? 5 : 4;
}

} // namespace

mchBRANQUIL::mchBRANQUIL() : video2Machine(4001), payt(table("payt")) {}

void mchBRANQUIL::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature3 = result.words[0];
    payVideoLines(spin, kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int index = -1;
        const v2Row* row = firstMatchRow(payt, sym, &index);
        if (!row)
            return 0;
        if (index == 0) {
            spin.bHighestPay = 1;
            return (line == kLine8 ? 10000 : row->pay) * spin.betpl;
        }
        return row->pay * spin.betpl;
    });
    scatterGE(spin);
    spin.nPay += spin.nFeature1;
}

mchSNUVEK::mchSNUVEK() : video2Machine(4024), payt(table("payt")), blimt(table("payt_blimt")) {}

int32_t mchSNUVEK::linePay(SpinContext& spin, const uint32_t* sym, int32_t bet, int32_t& first, int32_t& mult) const
{
    first = 0;
    mult = 1;
    // A plain row that pays ends the search with first still 0, which evaluate reads as no wild
    // row to report.
    if (int32_t pay = firstMatchPay(spin, payt, sym, bet, false))
        return pay;
    int index = -1;
    const v2Row* row = firstMatchRow(blimt, sym, &index);
    if (!row)
        return 0;
    first = row->extra[0];
    mult = row->extra[1];
    if (isTopRow(blimt, *row, index))
        spin.bHighestPay = 1;
    return row->pay * bet;
}

void mchSNUVEK::evaluate(SpinContext& spin, const tag_SLOTS_RESULT&)
{
    spin.nFeature2 = 0;
    spin.linewithJP = -1;
    spin.bJackpotHit = 0;
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), -1);
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    std::fill(std::begin(spin.compete), std::end(spin.compete), -1);
    payVideoLines(spin, kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int32_t first = 0, mult = 1;
        int32_t pay = linePay(spin, sym, spin.betpl, first, mult);
        if (first != 0) {
            spin.onScrItem[2 * line] = first - 1;
            spin.onScrItem[2 * line + 1] = mult;
            spin.compete[line] = kLineSetA[line][first - 1];
        }
        bool marked = true;
        for (int r = 0; r < kVideoReels; ++r)
            marked = marked && (sym[r] & kMarked);
        // The first line whose five symbols all carry the bit is kept, whether or not it pays.
        if (marked && spin.nFeature2 == 0) {
            std::copy(kLineSetA[line], kLineSetA[line] + kVideoReels, spin.posSpecial2);
            spin.nFeature2 = 1;
        }
        return pay;
    });
    static constexpr int32_t kPays[6] = {0, 0, 0, 5, 25, 200};
    int n = scatterCount(scanScatter(spin, kScatter, spin.posSpecial));
    spin.nFeature1 = n >= 3 ? n : 0;
    spin.nPay += kPays[n] * totalBet(spin);
}

} // namespace QV_SERVER_NS
