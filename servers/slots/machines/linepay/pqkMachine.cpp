// Machine 8118: three reels and nine lines from reel 1; three bonus symbols
// on a line open the firecracker picks over fifty positions; scatter.
#include "druvMachines.h"

namespace QV_SERVER_NS {

namespace {

constexpr int kPositions = 50;
constexpr int32_t firecrackerValues1[kPositions] = {
    0, 10, 20, 30, 50, 0, 10, 20, 30, 50, 0, 10, 20, 30, 50,  0,  15, 20, 30, 60,  0,  15, 25, 40, 60,
    0, 15, 25, 40, 70, 5, 15, 25, 40, 80, 5, 15, 25, 40, 100, 10, 20, 25, 50, 100, 10, 20, 25, 50, 150};
constexpr int32_t firecrackerValues2[kPositions] = {
    0, 10, 20, 25, 50, 0, 10, 20, 30, 50, 0, 10, 20, 30, 50,  0, 10, 20, 30, 60,  0,  15, 20, 30, 60,
    0, 15, 25, 40, 70, 0, 15, 25, 40, 80, 5, 15, 25, 40, 100, 5, 15, 25, 40, 100, 10, 20, 25, 50, 150};

// H0-H19 the low halves of randNums 0-19, H20-H39 their high halves.
uint32_t half(SpinContext& spin, int k)
{
    return k < 20 ? uint32_t(spin.randNums[k]) & 0xFFFF : uint32_t(spin.randNums[k - 20]) >> 16;
}

} // namespace

mchDRUV08_PQK::mchDRUV08_PQK() : threeReelMachine(8118), paytable(table("paytable")) {}

void mchDRUV08_PQK::PayoutDRUV08_PQK(SpinContext& spin)
{
    payThreeReelLines(
        spin, [&](int line, const uint32_t* sym) { return LinePayDRUV08_PQK(spin, sym, line); }, kScatter, 2);
}

int32_t mchDRUV08_PQK::LinePayDRUV08_PQK(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = druvLineRow(spin, paytable, sym, line);
    if (!row)
        return 0;
    int32_t pay = row->pay * spin.betpl;
    if (row->extra[0] == 13) {
        spin.bnsSLine[line] = 3;
        pay += calcFirecrackerBonus(spin, line);
    }
    return pay;
}

int32_t mchDRUV08_PQK::calcFirecrackerBonus(SpinContext& spin, int line)
{
    int picks = int(half(spin, 0) % 3) + 3;
    spin.bnsSLine[10] = picks;
    const bool first = half(spin, 1) % 10 < 3;
    spin.bnsSLine[11] = first ? 1 : 2;
    const int32_t* values = first ? firecrackerValues1 : firecrackerValues2;
    bool picked[kPositions] = {};
    int32_t total = 0;
    // Six or seven zeros make at most 33 picks; the bound keeps the halves
    // and bnsSLine in range whatever a table held.
    for (int i = 0; i < picks && i < 33; ++i) {
        int r = int(half(spin, 2 + i) % uint32_t(kPositions - i));
        int pos = 0;
        for (;; ++pos)
            if (!picked[pos] && r-- == 0)
                break;
        picked[pos] = true;
        spin.bnsSLine[12 + i] = pos;
        if (values[pos] == 0)
            picks += 4;
        total += values[pos] * spin.betpl;
    }
    spin.nFeature1 = line + 1;
    return total;
}

} // namespace QV_SERVER_NS
