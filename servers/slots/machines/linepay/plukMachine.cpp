// Machine 8016: five lines matched from reel 1, wilds on reels 1 and 5,
// adjacent-reel scatters paying a weighted bonus value, and the firecracker
// meter every player of the machine fills and any one of them may fire.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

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

int32_t plukCreditCount() { return meter().g_creditCount; }
int32_t plukFirecrackers() { return meter().g_Firecrackers; }

plukMeter swapPlukMeter(plukMeter m)
{
    firecrackerMeter& now = meter();
    plukMeter was{now.g_creditCount, now.g_Firecrackers};
    now.g_creditCount = m.creditCount;
    now.g_Firecrackers = m.firecrackers;
    return was;
}

int CalcAdjacentScatter(uint32_t symbol, int32_t* out)
{
    int32_t rows[5], best[5];
    std::fill(best, best + 5, -1);
    int run = 0, longest = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        int found = -1;
        for (int row = 0; row < kVideoRows && found < 0; ++row)
            if (uint32_t(RR[row * kVideoReels + r]) == symbol)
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

int32_t getBonusValue(int level)
{
    static constexpr int32_t c_bonusValues[7] = {5, 10, 15, 20, 25, 50, 125};
    static constexpr int32_t c_bonusLevels[3][7] = {{2359, 2350, 2350, 1760, 595, 585, 1},
                                                    {1, 1, 1, 1, 6664, 1666, 1666},
                                                    {1, 1, 1, 1, 1, 4997, 4998}};
    if (level < 3 || level > 5)
        return 0;
    int32_t r = int32_t(uint32_t(randLine[0]) % 10000), acc = 0;
    for (int i = 0; i < 7; ++i) {
        acc += c_bonusLevels[level - 3][i];
        if (acc > r)
            return c_bonusValues[i];
    }
    return c_bonusValues[6];
}

mchPLUK::mchPLUK() : linePayMachine(8016), paytable(table("paytable")) {}

void mchPLUK::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    PayoutPLUK();
}

void mchPLUK::PayoutPLUK()
{
    payLinePayLines(
        clearing(), data().lines, [&](int line, const uint32_t* sym) { return leftLinePay(paytable, sym, betpl, line); },
        [](int, const uint32_t*) {});
    scatters();
    firecrackerMeter& m = meter();
    m.g_creditCount += betpl * lines;
    if (m.g_creditCount > 24) {
        m.g_creditCount -= 25;
        ++m.g_Firecrackers;
    }
    if (m.g_Firecrackers >= 50 || (reelShows(0, kWild) && reelShows(4, kWild))) {
        nFeature3 = m.g_Firecrackers;
        nPay += m.g_Firecrackers;  // coins, whatever the bet
        m.g_Firecrackers = 0;
    }
}

void mchPLUK::scatters()
{
    int run800 = CalcAdjacentScatter(0x800, posSpecial);
    int run400 = CalcAdjacentScatter(0x400, posSpecial2);
    int run200 = CalcAdjacentScatter(0x200, posSpecial3);
    const int32_t stake = betpl * lines;
    int level = 0;
    if (run200 == 5) {
        nFeature1 = stake * 100;
        level = 5;
    } else if (run400 == 4 || run200 == 4) {
        nFeature1 = stake * 25;
        level = 4;
    } else if (run800 == 3 || run400 == 3 || run200 == 3) {
        nFeature1 = stake * 3;
        level = 3;
    }
    if (level)
        nFeature2 = getBonusValue(level);
    if (run400 >= 3)
        std::copy(posSpecial2, posSpecial2 + 5, posSpecial);
    else if (run200 >= 3)
        std::copy(posSpecial3, posSpecial3 + 5, posSpecial);
    nPay += nFeature1 + nFeature2 * stake;
}

} // namespace QV_SERVER_NS
