// Machine 8120: three reels and five lines from reel 1; wilds multiply the
// lines they stand on (x3 and x2 each), three bonus symbols open the reveal
// bonus of eleven positions; scatter.
#include "druvMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

constexpr int kReveal = 11;
constexpr int32_t vals[kReveal] = {2, 5, 8, 10, 12, 15, 18, 20, 25, 30, 50};
constexpr int32_t probs[kReveal] = {6, 14, 23, 29, 33, 36, 40, 42, 43, 44, 45};

// The reel mask of a line's entry sits in the top three bits; computed
// unsigned, since 7 x 2^29 reaches bit 31.
int32_t reelMaskEntry(int32_t code)
{
    return int32_t(uint32_t(code) << 29);
}

// The (k + 1)-th position of e still 0 (free), in increasing order.
int freePosition(const int32_t* e, int k)
{
    for (int i = 0; i < kReveal; ++i)
        if (e[i] == 0 && k-- == 0)
            return i;
    return kReveal - 1;
}

} // namespace

mchDRUV08_NFJ::mchDRUV08_NFJ() : threeReelMachine(8120), paytable(table("paytable")) {}

void mchDRUV08_NFJ::PayoutDRUV08_NFJ(SpinContext& spin)
{
    payThreeReelLines(
        spin, [&](int line, const uint32_t* sym) { return LinePayDRUV08_NFJ(spin, sym, line); }, kScatter, 5);
}

int32_t mchDRUV08_NFJ::LinePayDRUV08_NFJ(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = druvLineRow(spin, paytable, sym, line);
    if (!row)
        return 0;
    const int32_t code = row->extra[0];
    if (code == -1) {
        spin.bnsSLine[line] = reelMaskEntry(7);
        int32_t positions[kReveal];
        return calcNFJBonus(spin, line, positions);
    }
    if (code == 0) {
        spin.bnsSLine[line] = reelMaskEntry(7);
        return row->pay * spin.betpl;
    }
    int32_t m = 1;
    for (int r = 0; r < 3; ++r)
        m *= sym[r] == 0x1 ? 3 : sym[r] == 0x2 ? 2 : 1;
    spin.bnsSLine[line] = reelMaskEntry(code);
    return row->pay * m * spin.betpl;
}

int32_t mchDRUV08_NFJ::calcNFJBonus(SpinContext& spin, int line, int32_t* e)
{
    spin.nFeature1 = line + 1;
    calcNFJBonusArray(spin, e);
    int32_t sum = 0, multiplier = 1;
    for (int i = 0; i < kReveal && e[i] != -1; ++i) {
        if (e[i] == -2)
            multiplier += 2;
        else if (e[i] == -3)
            multiplier += 3;
        else
            sum += e[i];
    }
    return (sum + 10) * multiplier * spin.betpl;
}

void mchDRUV08_NFJ::calcNFJBonusArray(SpinContext& spin, int32_t* e)
{
    std::fill(e, e + kReveal, 0);
    const auto word = [&spin](int i) { return uint32_t(spin.randNums[i]); };
    e[word(0) % 11] = -1;
    e[freePosition(e, int(word(1) % 10))] = -2;
    e[freePosition(e, int(word(2) % 9))] = -3;
    for (int i = 0; i < kReveal; ++i) {
        if (e[i] != 0)
            continue;
        const uint32_t x = word(3 + i) % 45;
        int j = 0;
        while (j < kReveal - 1 && x >= uint32_t(probs[j]))
            ++j;
        e[i] = vals[j];
    }
}

} // namespace QV_SERVER_NS
