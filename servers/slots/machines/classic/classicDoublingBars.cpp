// Doubling-wild bar machines: three bar families in single and double
// height; a wild on the line doubles the pay of what the other two make,
// two wilds multiply it by four, three pay a fixed top award.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// A covered blank reads as its bar family: the row below is asked first.
uint32_t melpoNormal(uint32_t above, uint32_t on, uint32_t below)
{
    if (below & 0x8)
        return 0x2;
    if (below & 0x40)
        return 0x10;
    if (below & 0x200)
        return 0x80;
    if (above & 0x4)
        return 0x2;
    if (above & 0x20)
        return 0x10;
    if (above & 0x100)
        return 0x80;
    return on;
}

struct barCounts {
    int wild = 0, low = 0, middle = 0, high = 0, bars = 0, lowSymbol = 0, top = 0;
};

barCounts countBars(const uint32_t* m)
{
    barCounts c;
    for (int r = 0; r < kClassicReels; ++r) {
        uint32_t s = m[r];
        if (s & 0x400)
            ++c.wild;
        else if (s & 0xE)
            ++c.low, ++c.bars;
        else if (s & 0x70)
            ++c.middle, ++c.bars;
        else if (s & 0x380)
            ++c.high, ++c.bars;
        else if (s & 0x800)
            ++c.lowSymbol;
        else if (s & 0x1)
            ++c.top;
    }
    return c;
}

// Pay per coin by the counts of the symbols beside w wilds; 0 marks a
// condition that is not tested for that many wilds.
int32_t barPay(const barCounts& c)
{
    static const int32_t kTimes[6][3] = {{80, 160, 320}, {40, 80, 160}, {25, 50, 100},
                                         {10, 20, 40},   {5, 10, 0},    {2, 0, 0}};
    int w = c.wild, n = 3 - w;
    const bool holds[6] = {c.top == n,
                           c.high == n,
                           c.middle == n,
                           c.lowSymbol == n || c.low == n,
                           c.bars == n || c.lowSymbol == n - 1,
                           c.lowSymbol == 1};
    for (int k = 0; k < 6; ++k)
        if (kTimes[k][w] != 0 && holds[k])
            return kTimes[k][w];
    return 0;
}

linePay melpoRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    uint32_t m[kClassicReels];
    for (int r = 0; r < kClassicReels; ++r)
        m[r] = melpoNormal(v.up[r], v.sym[r], v.down[r]);
    barCounts c = countBars(m);
    if (c.wild == 3)
        return topAward(d.variant == 3 ? (p == 3 ? 2500 : p == 2 ? 1600 : 800) : (p == 2 ? 1600 : 800));
    return pays(p * barPay(c));
}

bool melpoStart(int, uint32_t above, uint32_t, uint32_t below) { return (below & 0x248) || (above & 0x124); }

constexpr classicDesign kMelpo2{1005, 2, 1, classicStrips_M2, classicSteer_melpo, classicSteerRows_melpo, melpoRule,
                                2, melpoStart, 13, classicPack::wubrik1, true};
constexpr classicDesign kMelpo3{1006, 3, 1, classicStrips_M3, classicSteer_melpo, classicSteerRows_melpo, melpoRule,
                                3, melpoStart, 13, classicPack::wubrik1, true};
constexpr classicDesign kMelpoDruv{8101, 3, 1, classicStrips_M3, classicSteer_melpo, classicSteerRows_melpo,
                                   melpoRule, 3, melpoStart, 13, classicPack::druv, true};

const classicDesign* const kDesigns[] = {&kMelpo2, &kMelpo3, &kMelpoDruv};

} // namespace

const classicDesign* const* doublingBarDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

} // namespace QV_SERVER_NS
