// Machine 8117: nine lines of the 81xx table from reel 1; saucers on a line
// open the saucer picks, abductors the abduction award, both drawn again
// for every such line from the same words; the sign scatter.
#include <algorithm>

#include "druvMachines.h"

namespace QV_SERVER_NS {

namespace {

constexpr int32_t saucerValues[3][10] = {
    {100, 75, 50, 40, 30, 20, 15, 0, 0, 0},
    {150, 100, 75, 60, 50, 40, 30, 20, 0, 0},
    {250, 150, 100, 75, 60, 50, 45, 30, 25, 0},
};
constexpr int32_t abductionWeights[3][5] = {{20, 30, 30, 10, 10}, {20, 30, 20, 20, 10}, {10, 20, 20, 30, 20}};
constexpr int32_t abductionValues[3][5] = {{40, 50, 75, 100, 125}, {50, 75, 100, 150, 200}, {100, 125, 150, 200, 500}};

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

// The table row of n symbols: 3, 4, else that of five.
int rowFor(int32_t n)
{
    return n == 3 ? 0 : n == 4 ? 1 : 2;
}

} // namespace

mchDRUV08_WVH::mchDRUV08_WVH() : linePayMachine(8117), paytable(table("paytable")) {}

void mchDRUV08_WVH::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutDRUV08_WVH(spin);
}

void mchDRUV08_WVH::PayoutDRUV08_WVH(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), kLinesSecond, data().lines,
        [&](int line, const uint32_t* sym) { return LinePayDRUV08_WVH(spin, sym, line); }, [](int, const uint32_t*) {});
    scatterSign(spin);
}

int32_t mchDRUV08_WVH::LinePayDRUV08_WVH(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = druvLineRow(spin, paytable, sym, line);
    if (!row)
        return 0;
    int32_t pay = row->pay * spin.betpl;
    const int32_t code = row->extra[0];
    if (code >= 13 && code <= 15) {
        spin.bnsSLine[line] = code - 10;
        pay += calcSaucerBonus(spin, line);
    } else if (code >= 23 && code <= 25) {
        spin.bnsSLine[line] = code - 20;
        pay += calcAbductionBonus(spin, line);
    }
    return pay;
}

int32_t mchDRUV08_WVH::calcSaucerBonus(SpinContext& spin, int line)
{
    const int32_t n = spin.bnsSLine[line];
    spin.compete[11] = n;
    spin.nFeature1 = line + 1;
    int32_t list[10];
    std::copy(saucerValues[rowFor(n)], saucerValues[rowFor(n)] + 10, list);
    int32_t total = 0, shown = 1;
    // Every list holds a 0, so the tenth pick at the latest ends the picks.
    for (int k = 0; k < 10; ++k) {
        const int left = 10 - k;
        const int r = int(word(spin, k + 1) % uint32_t(left));
        const int32_t v = list[r];
        spin.compete[1 + k] = v;
        total += v;
        if (v != 0) {
            std::copy(list + r + 1, list + left, list + r);
            continue;
        }
        shown = k + 1;
        // The saucers not picked are shown, the picked 0 still counted in
        // the list; each adds 2.
        for (int j = 0; j < 9 - k; ++j) {
            static constexpr int32_t kShownAs[3] = {30, 50, 100};
            const int32_t u = list[j] == 0 ? kShownAs[word(spin, 0) % 3] : list[j];
            total += 2;
            spin.compete[k + 2 + j] = -u;
        }
        break;
    }
    spin.compete[0] = shown;
    return total * spin.betpl;
}

int32_t mchDRUV08_WVH::calcAbductionBonus(SpinContext& spin, int line)
{
    const int32_t n = spin.bnsSLine[line];
    spin.nFeature2 = line + 1;
    spin.compete[13] = n;
    const int row = rowFor(n);
    int32_t left = int32_t(word(spin, 0) % 100);
    int k = 0;
    while (k < 4 && left >= abductionWeights[row][k])
        left -= abductionWeights[row][k++];
    const int32_t award = abductionValues[row][k] * spin.betpl;
    spin.compete[12] = award;
    return award;
}

void mchDRUV08_WVH::scatterSign(SpinContext& spin)
{
    static constexpr int32_t kTimes[6] = {0, 0, 2, 10, 25, 200};
    const int32_t award = kTimes[reelsShowing(spin, kSign, spin.posSpecial)] * spin.betpl * spin.lines;
    spin.nPay += award;
    spin.nFeature3 = award;
}

} // namespace QV_SERVER_NS
