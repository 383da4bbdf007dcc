// 4004 deals tiles from a fixed set of 24 for a run of three or more
// scatters and values them walking the dealt order; 4012 reveals three
// prizes when its scatter shows on reels 0, 2 and 4.
#include "pickMachines.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

// Eighteen values and six empty tiles. The 24 passed to the draw in scatterBN must match this
// length.
constexpr int32_t tilevalue[24] = {2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 8, 8, 10, 10, 10, 12, 15, 0, 0, 0, 0, 0, 0};

// The two-bit words a table's rows mark on the reels they cover.
constexpr uint32_t kMarkPayt[6] = {0x410, 0x420, 0x440, 0x82, 0x84, 0x88};
constexpr uint32_t kMark7[6] = {0x12, 0x24, 0x48, 0x82, 0x84, 0x88};
constexpr uint32_t kMarkB[6] = {0x12, 0x24, 0x48, 0x410, 0x420, 0x440};

// Reels covered by the row are flagged 1 in posSpecial2, not given a row number, and only where
// the symbol word equals a marked word exactly.
void markWords(SpinContext& spin, const v2Row& row, const uint32_t* sym, const uint32_t (&marked)[6])
{
    for (int k = 0; k < std::min<int32_t>(row.extra[0], kVideoReels); ++k)
        if (std::find(std::begin(marked), std::end(marked), sym[k]) != std::end(marked))
            spin.posSpecial2[k] = 1;
}

// Value and empty tiles a scatter pattern opens: {value, empty}, or {0, 0}.
struct tileBudget {
    int32_t values, empties;
};

// The scatters must be adjacent: reels 0, 1, 3 and 4 open nothing, though four show. Reels 0 to 3
// or 1 to 4 give {6, 2}.
tileBudget budgetOf(SpinContext& spin, int shown)
{
    auto has = [&](int r) { return (shown & (1 << r)) != 0; };
    if (has(0) && has(1) && has(2)) {
        if (has(3))
            return has(4) ? tileBudget{12, 3} : tileBudget{6, 2};
        // Reel 3 breaks the run, so a scatter on reel 4 is taken out of the reported rows.
        spin.posSpecial[4] = -1;
        return {3, 1};
    }
    if (!has(0) && has(1) && has(2) && has(3))
        return has(4) ? tileBudget{6, 2} : tileBudget{3, 1};
    if (!has(1) && has(2) && has(3) && has(4)) {
        spin.posSpecial[0] = -1;
        return {3, 1};
    }
    return {0, 0};
}

void scatterBN(SpinContext& spin)
{
    spin.randph1 = spin.randph2 = spin.nFeature1 = 0;
    tileBudget b = budgetOf(spin, scanScatter(spin, mchGRIMSO::kScatter, spin.posSpecial));
    if (b.values == 0)
        return;
    spin.randph1 = b.values;
    spin.randph2 = b.empties;
    int n = b.values + b.empties;
    pickWithoutReplacement(tilevalue, 24, spin.onScrItem, n);
    int32_t sum = 0, values = 0, empties = 0;
    // The walk ends at the last budgeted value or at the first empty beyond the budget. With {3,
    // 1}, tiles 5, 0, 0, 8 stop at the second 0 and count 5; the 8 is dealt but not paid.
    for (int k = 0; k < n; ++k) {
        if (spin.onScrItem[k] != 0) {
            sum += spin.onScrItem[k];
            if (++values == b.values)
                break;
        } else if (++empties > b.empties) {
            break;
        }
    }
    // Empties alone can end the walk; 1 then keeps an opened bonus distinct from the 0 of no
    // bonus.
    spin.nFeature1 = sum != 0 ? sum * totalBet(spin) : 1;
}

void scatterQQQ(SpinContext& spin)
{
    spin.nFeature1 = 0;
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    // A missing reel ends the scan with nFeature1 at 0, the rows of earlier reels kept and the
    // words in onScrItem unconverted.
    for (int r : {0, 2, 4}) {
        int32_t rows[kVideoReels];
        if (!scanScatter(spin, mchOXU::kScatter, rows, 1 << r))
            return;
        spin.posSpecial[r] = rows[r];
    }
    for (int k = 0; k < 3; ++k)
        spin.onScrItem[k] = featureNumber(spin.onScrItem[k]);
    // Three prizes are revealed but only the first is valued.
    spin.nFeature1 = spin.onScrItem[0] * totalBet(spin);
}

} // namespace

// Remainders 0-9 give 5, 10-34 give 10, 35-59 give 20, 60-89 give 50 and 90-99 give 100.
int32_t featureNumber(int32_t value)
{
    int32_t r = reduceWord(value, 100);
    return r <= 9 ? 5 : r < 35 ? 10 : r < 60 ? 20 : r < 90 ? 50 : 100;
}

mchGRIMSO::mchGRIMSO() : video2Machine(4004), payt(table("payt")), payt7(table("payt7")), paytb(table("paytb")) {}

int32_t mchGRIMSO::linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const
{
    struct step {
        const v2Table& table;
        const uint32_t (&marked)[6];
    };
    // Order matters: the first table with a matching row settles the line, and later ones are not
    // tried.
    const step steps[3] = {{payt, kMarkPayt}, {payt7, kMark7}, {paytb, kMarkB}};
    for (const step& s : steps) {
        const v2Row* row = firstMatchRow(s.table, sym);
        if (!row)
            continue;
        // Comparing addresses works because each step holds a reference to the table, not a copy.
        if (&s.table == &payt && row->pay == 10000)
            spin.bHighestPay = 1;
        markWords(spin, *row, sym, s.marked);
        return row->pay * bet;
    }
    return 0;
}

void mchGRIMSO::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // Fifteen words cover the largest deal, 12 values and 3 empties.
    std::copy(result.words, result.words + 15, spin.onScrItem);
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    // Cleared once before the loop, since marks from all paying lines add up.
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    payVideoLines(spin, kLineSetA, data().lines,
                  [&](int, const uint32_t* sym) { return linePay(spin, sym, spin.betpl); });
    scatterBN(spin);
}

mchOXU::mchOXU() : video2Machine(4012), payt(table("payt")) {}

void mchOXU::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 3, spin.onScrItem);
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    payVideoLines(spin, kLineSetA, data().lines,
                  [&](int, const uint32_t* sym) { return firstMatchPay(spin, payt, sym, spin.betpl); });
    scatterQQQ(spin);
}

} // namespace QV_SERVER_NS
