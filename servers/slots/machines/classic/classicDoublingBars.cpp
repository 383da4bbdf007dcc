// Doubling-wild bar machines: bar families (in single and double height on
// Melpo Kins and Grundel Vasko Wuntor); a wild on the line doubles the pay
// of what the other two make, two wilds multiply it by four, three pay a
// fixed top award. Grundel Pims has classes and a pay scale of its own.
#include "classicBars.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// A covered blank reads as its bar family: the row below is asked first.
uint32_t melpoNormal(uint32_t above, uint32_t on, uint32_t below)
{
    // Each hit returns the lowest bit of its family, 0x2, 0x10 or 0x80, so either half counts in
    // the same class of kMelpoClasses as the family's other bits. With 0x8 below and 0x20 above
    // the answer is 0x2, because the row below wins.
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

// Each bar mask spans three bits, the one melpoNormal returns and the two halves it looks for: 0xE
// is 0x2, 0x4 and 0x8.
constexpr barClasses kMelpoClasses{0x400, 0xE, 0x70, 0x380, 0x800, 0x1};
// One bit per class, since vaskoBarRule reads the line without mapping halves.
constexpr barClasses kVaskoClasses{0x20, 0x2, 0x4, 0x8, 0x10, 0x1};
// The bar masks equal Melpo's, but the wild and low symbol bits are swapped, so the two sets
// cannot stand in for each other.
constexpr barClasses kWuntorClasses{0x800, 0xE, 0x70, 0x380, 0x400, 0x1};

linePay melpoRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    uint32_t m[kClassicReels];
    for (int r = 0; r < kClassicReels; ++r)
        m[r] = melpoNormal(v.up[r], v.sym[r], v.down[r]);
    barCounts c = countBars(m, kMelpoClasses);
    // Three wilds are settled before barPay, whose table has columns for no more than two.
    if (c.wild == 3)
        return topAward(d.variant == 3 ? (p == 3 ? 2500 : p == 2 ? 1600 : 800) : (p == 2 ? 1600 : 800));
    // A wild with one low and one high bar makes bars 2 and takes 10 from the mixed row, so p = 3
    // pays 30.
    return pays(p * barPay(c, kDoublingTimes));
}

linePay vaskoBarRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    // Counts the line as it stands; the rows above and below are not read.
    barCounts c = countBars(v.sym, kVaskoClasses);
    if (c.wild == 3)
        return topAward(p == 3 ? 2500 : p == 2 ? 1600 : 800);
    return pays(p * barPay(c, kDoublingTimes));
}

// Here a covered blank takes the bit of the half that covers it.
uint32_t wuntorNormal(uint32_t above, uint32_t on, uint32_t below)
{
    // The halves lie the other way round from melpoNormal: 0x4, 0x20 and 0x100 count from below,
    // 0x8, 0x40 and 0x200 from above. Returning the half's own bit is enough, since the masks in
    // kWuntorClasses include it: 0x20 falls in 0x70, a middle bar.
    for (uint32_t half : {0x4u, 0x20u, 0x100u})
        if (below & half)
            return half;
    for (uint32_t half : {0x8u, 0x40u, 0x200u})
        if (above & half)
            return half;
    return on;
}

linePay wuntorRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    uint32_t m[kClassicReels];
    for (int r = 0; r < kClassicReels; ++r)
        m[r] = wuntorNormal(v.up[r], v.sym[r], v.down[r]);
    barCounts c = countBars(m, kWuntorClasses);
    // The award is 800 times p except at 5, which pays 5000 instead of 4000.
    if (c.wild == 3)
        return topAward(p == 5 ? 5000 : p * 800);
    // Two wilds beside a high bar take 160 from the third column, or 800 at p = 5.
    return pays(p * barPay(c, kDoublingTimes));
}

linePay pimsRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    // These counts overlap: 0x8 is both low and high, 0x4 low alone, 0x2 and 0x1 high alone, and
    // symbols takes all four.
    int w = 0, one = 0, two = 0, four = 0, eight = 0, high = 0, low = 0, symbols = 0;
    for (uint32_t s : v.sym) {
        if (s & 0x10)
            ++w;
        else if (s & 0x4)
            ++four, ++symbols, ++low;
        else if (s & 0x8)
            ++eight, ++symbols, ++low, ++high;
        else if (s & 0x2)
            ++two, ++symbols, ++high;
        else if (s & 0x1)
            ++one, ++symbols, ++high;
    }
    // Has to come before the table, where w = 3 would read past the last column.
    if (w == 3)
        return topAward(p == 3 ? 4000 : p == 2 ? 2500 : 1000);
    // Rows follow the order of holds below. The zeros under two wilds mark rows that an earlier
    // one has already settled: a single high symbol is 0x1, 0x2 or 0x8, each with a row above.
    static const int32_t kTimes[7][3] = {{200, 400, 800}, {100, 200, 400}, {40, 80, 160}, {20, 40, 0},
                                         {10, 20, 40},    {5, 10, 0},      {2, 4, 0}};
    int n = 3 - w;
    // A wild, 0x8 and 0x2 leave n at 2; one, two and eight fail, high holds with 40, and p = 2
    // pays 80.
    const bool holds[7] = {one == n, two == n, eight == n, high == n, four == n, low == n, symbols == n};
    for (int k = 0; k < 7; ++k)
        if (kTimes[k][w] != 0 && holds[k])
            return pays(p * kTimes[k][w]);
    return {};
}

bool melpoStart(int, uint32_t above, uint32_t, uint32_t below)
{
    // 0x248 and 0x124 gather the bits melpoNormal looks for below and above, so true means it
    // would replace the line's symbol.
    return (below & 0x248) || (above & 0x124);
}
bool wuntorStart(int, uint32_t above, uint32_t, uint32_t below)
{
    // The masks of melpoStart exchanged, to match wuntorNormal.
    return (below & 0x124) || (above & 0x248);
}

constexpr classicDesign kMelpo2{1005,
                                2,
                                1,
                                classicStrips_M2,
                                classicSteer_melpo,
                                classicSteerRows_melpo,
                                melpoRule,
                                2,
                                melpoStart,
                                13,
                                classicPack::wubrik1,
                                true};
constexpr classicDesign kMelpo3{1006,
                                3,
                                1,
                                classicStrips_M3,
                                classicSteer_melpo,
                                classicSteerRows_melpo,
                                melpoRule,
                                3,
                                melpoStart,
                                13,
                                classicPack::wubrik1,
                                true};
// kMelpo3 under another id and pack.
constexpr classicDesign kMelpoDruv{8101,
                                   3,
                                   1,
                                   classicStrips_M3,
                                   classicSteer_melpo,
                                   classicSteerRows_melpo,
                                   melpoRule,
                                   3,
                                   melpoStart,
                                   13,
                                   classicPack::druv,
                                   true};

// No start test is given, as vaskoBarRule has no covered blanks to resolve; the same goes for
// kPims.
constexpr classicDesign kVasko{1014,
                               3,
                               1,
                               classicStrips_GV,
                               classicSteer_grundelvasko,
                               classicSteerRows_grundelvasko,
                               vaskoBarRule,
                               3,
                               nullptr,
                               7,
                               classicPack::wubrik1,
                               true};
constexpr classicDesign kVaskoDruv{8102,
                                   3,
                                   1,
                                   classicStrips_GV,
                                   classicSteer_grundelvasko,
                                   classicSteerRows_grundelvasko,
                                   vaskoBarRule,
                                   3,
                                   nullptr,
                                   7,
                                   classicPack::druv,
                                   true};
constexpr classicDesign kWuntor{1015,
                                5,
                                1,
                                classicStrips_GW,
                                classicSteer_wuntor,
                                classicSteerRows_wuntor,
                                wuntorRule,
                                5,
                                wuntorStart,
                                13,
                                classicPack::wubrik1,
                                true};
constexpr classicDesign kPims{1013,
                              3,
                              1,
                              classicStrips_GP,
                              classicSteer_grundelpims,
                              classicSteerRows_grundelpims,
                              pimsRule,
                              3,
                              nullptr,
                              6,
                              classicPack::wubrik1,
                              true};

// doublingBarDesigns hands out what is listed here and nothing else.
const classicDesign* const kDesigns[] = {&kMelpo2, &kMelpo3, &kMelpoDruv, &kVasko, &kVaskoDruv, &kWuntor, &kPims};

} // namespace

const classicDesign* const* doublingBarDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
constexpr classicRuleName kRuleNames[] = {
    {melpoRule, "melpoRule", "classicDoublingBars"},
    {vaskoBarRule, "vaskoBarRule", "classicDoublingBars"},
    {wuntorRule, "wuntorRule", "classicDoublingBars"},
    {pimsRule, "pimsRule", "classicDoublingBars"},
};
} // namespace

const classicRuleName* doublingBarRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
