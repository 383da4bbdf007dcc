// Machine 8016: five lines matched from reel 1, wilds on reels 1 and 5,
// adjacent-reel scatters paying a weighted bonus value, and the firecracker
// meter every player of the machine fills and any one of them may fire.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

// Pays the lines, then the runs of three scatter symbols, and then feeds a meter shared by all
// spins of the process. Each stake adds credit, 25 credits make a firecracker, and the whole stock
// is paid to the spin that fires it. The meter is reached through one accessor, which the read and
// swap functions use too.
constexpr uint32_t kWild = 0x1000;

// The meter lives as long as the process; a player choosing the machine
// never empties what the others filled.
struct firecrackerMeter {
    int32_t g_creditCount = 0;
    int32_t g_Firecrackers = 0;
};

firecrackerMeter& meter()
{
    static firecrackerMeter m;
    return m;
}

} // namespace

int32_t plukCreditCount()
{
    return meter().g_creditCount;
}
int32_t plukFirecrackers()
{
    return meter().g_Firecrackers;
}

// Returns the old values, so a caller can put the meter back with a second swap.
plukMeter swapPlukMeter(plukMeter m)
{
    firecrackerMeter& now = meter();
    plukMeter was{now.g_creditCount, now.g_Firecrackers};
    now.g_creditCount = m.creditCount;
    now.g_Firecrackers = m.firecrackers;
    return was;
}

// Finds the longest run of neighbouring reels that show the symbol and gives the lowest row number
// on each, -1 elsewhere. With the symbol on reels 1, 2, 4 and 5 the result is 2 and the rows of
// reels 1 and 2, since a later run must be longer to replace an earlier one.
int CalcAdjacentScatter(SpinContext& spin, uint32_t symbol, int32_t* out)
{
    int32_t rows[5], best[5];
    std::fill(best, best + 5, -1);
    int run = 0, longest = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        int found = -1;
        for (int row = 0; row < kVideoRows && found < 0; ++row)
            if (uint32_t(spin.RR[row * kVideoReels + r]) == symbol)
                found = row;
        if (found < 0) {
            run = 0;
            continue;
        }
        rows[r] = found;
        ++run;
        if (run > longest) {
            longest = run;
            std::fill(best, best + 5, -1);
            for (int k = r - run + 1; k <= r; ++k)
                best[k] = rows[k];
        }
    }
    std::copy(best, best + 5, out);
    return longest;
}

int32_t getBonusValue(SpinContext& spin, int level)
{
    static constexpr int32_t c_bonusValues[7] = {5, 10, 15, 20, 25, 50, 125};
    static constexpr int32_t c_bonusLevels[3][7] = {
        {2359, 2350, 2350, 1760, 595, 585, 1}, {1, 1, 1, 1, 6664, 1666, 1666}, {1, 1, 1, 1, 1, 4997, 4998}};
    if (level < 3 || level > 5)
        return 0;
    // Each level's weights add up to 10000, so the loop always finds a value. At level 4, an r of
    // 5000 passes 4 and stops at 4 + 6664, giving 25.
    int32_t r = int32_t(uint32_t(spin.randLine[0]) % 10000), acc = 0;
    for (int i = 0; i < 7; ++i) {
        acc += c_bonusLevels[level - 3][i];
        if (acc > r)
            return c_bonusValues[i];
    }
    return c_bonusValues[6];
}

mchPLUK::mchPLUK() : linePayMachine(8016), paytable(table("paytable")) {}

void mchPLUK::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutPLUK(spin);
}

void mchPLUK::PayoutPLUK(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines,
        [&](int line, const uint32_t* sym) { return leftLinePay(spin, paytable, sym, spin.betpl, line); },
        [](int, const uint32_t*) {});
    scatters(spin);
    firecrackerMeter& m = meter();
    m.g_creditCount += spin.betpl * spin.lines;
    // At most one firecracker is made a spin and the surplus credit carries over: 20 and a stake
    // of 10 leave 5.
    if (m.g_creditCount > 24) {
        m.g_creditCount -= 25;
        ++m.g_Firecrackers;
    }
    // Tested after the feeding, so a firecracker made by this spin is in the pay.
    if (m.g_Firecrackers >= 50 || (reelShows(spin, 0, kWild) && reelShows(spin, 4, kWild))) {
        spin.nFeature3 = m.g_Firecrackers;
        spin.nPay += m.g_Firecrackers; // coins, whatever the bet
        m.g_Firecrackers = 0;
    }
}

void mchPLUK::scatters(SpinContext& spin)
{
    int run800 = CalcAdjacentScatter(spin, 0x800, spin.posSpecial);
    int run400 = CalcAdjacentScatter(spin, 0x400, spin.posSpecial2);
    int run200 = CalcAdjacentScatter(spin, 0x200, spin.posSpecial3);
    const int32_t stake = spin.betpl * spin.lines;
    int level = 0;
    if (run200 == 5) {
        spin.nFeature1 = stake * 100;
        level = 5;
    } else if (run400 == 4 || run200 == 4) {
        spin.nFeature1 = stake * 25;
        level = 4;
    } else if (run800 == 3 || run400 == 3 || run200 == 3) {
        spin.nFeature1 = stake * 3;
        level = 3;
    }
    if (level)
        spin.nFeature2 = getBonusValue(spin, level);
    // posSpecial already holds the 0x800 run; a run of three or more of 0x400, or failing that of
    // 0x200, replaces it.
    if (run400 >= 3)
        std::copy(spin.posSpecial2, spin.posSpecial2 + 5, spin.posSpecial);
    else if (run200 >= 3)
        std::copy(spin.posSpecial3, spin.posSpecial3 + 5, spin.posSpecial);
    spin.nPay += spin.nFeature1 + spin.nFeature2 * stake;
}

} // namespace QV_SERVER_NS
