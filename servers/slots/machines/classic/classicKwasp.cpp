// Five- and ten-fold wild machines: the wild 0x1 multiplies the pay of what
// the other symbols make by five (Drofel Kwasp) or ten (Nubel Kwasp), two
// wilds by twenty-five or a hundred.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Drofel Kwasp's value of a line for w wilds beside the other symbols, per
// coin; two wilds with nothing else still pay 25.
int32_t drofelTimes(const uint32_t* line, int& wilds)
{
    // Each reel counts as one kind only, since the first matching bit wins, but a symbol can feed
    // several counts: 0x20 raises twenty, top and any, while 0x2 raises two and top but not any.
    int w = 0, two = 0, twenty = 0, sixteen = 0, eight = 0, four = 0, top = 0, any = 0, low = 0;
    for (int r = 0; r < kClassicReels; ++r) {
        uint32_t s = line[r];
        if (s & 0x1)
            ++w;
        else if (s & 0x4)
            ++four, ++any;
        else if (s & 0x8)
            ++eight, ++any;
        else if (s & 0x10)
            ++sixteen, ++any;
        else if (s & 0x20)
            ++twenty, ++top, ++any;
        else if (s & 0x2)
            ++two, ++top;
        else if (s & 0x40)
            ++low;
    }
    // Set before the early return, because both callers recognise three wilds by this count and
    // not by the 0 returned.
    wilds = w;
    if (w == 3)
        return 0;
    // Rows run from best to worst, the column is the number of wilds. A 0 takes the row out for
    // that column: with two wilds, low == n - 1 asks for no 0x40 at all and would hold beside a
    // symbol with none of the tested bits.
    static const int32_t kTimes[8][3] = {{60, 300, 1500}, {50, 250, 1250}, {40, 200, 0}, {30, 150, 750},
                                         {20, 100, 500},  {10, 50, 250},   {5, 25, 0},   {2, 0, 0}};
    int n = 3 - w;
    // Wilds stand in for whatever is missing, so n others of a kind are enough. One wild with 0x4
    // and 0x8 gives n = 2 and any = 2, which pays 25, five times the 5 of three mixed ones.
    const bool holds[8] = {
        two == n, twenty == n, top == n, sixteen == n, eight == n, four == n || low == n, any == n || low == n - 1,
        low == 1};
    // The first row that holds decides, so three 0x20 pay 50 and never reach the 40 of the top
    // row, which they also satisfy.
    for (int k = 0; k < 8; ++k)
        if (kTimes[k][w] != 0 && holds[k])
            return kTimes[k][w];
    return w == 2 ? 25 : 0;
}

linePay drofelRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    int w = 0;
    int32_t times = drofelTimes(v.sym, w);
    // The fifth coin lifts the award out of proportion: four coins give 8000, five give 20000.
    if (w == 3)
        return topAward(p >= 5 ? 20000 : p * 2000);
    return pays(p * times);
}

// Ignores the coins, because classicEvaluate calls a multi-line rule with one coin for each line
// and does the adding up itself.
linePay drofelLineRule(const classicDesign&, const classicLine& v, int line, int32_t)
{
    static const int32_t kTop[6] = {2000, 2000, 4000, 6000, 8000, 10000};
    int w = 0;
    int32_t times = drofelTimes(v.sym, w);
    if (w == 3)
        return topAward(kTop[line >= 1 && line <= 5 ? line : 0]);
    return pays(times);
}

linePay nubelRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    int w = 0, low = 0, middle = 0, high = 0, bars = 0, lowSymbol = 0, top = 0;
    for (uint32_t s : v.sym) {
        if (s & 0x1)
            ++w;
        else if (s & 0x4)
            ++low, ++bars;
        else if (s & 0x8)
            ++middle, ++bars;
        else if (s & 0x10)
            ++high, ++bars;
        else if (s & 0x20)
            ++lowSymbol;
        else if (s & 0x2)
            ++top;
    }
    // Variant 3 jumps to 25000 at the third coin, where 5000 a coin would give 15000; the
    // five-coin design stays linear and reaches 25000 with its fifth.
    if (w == 3)
        return topAward(d.variant == 3 ? (p == 3 ? 25000 : p == 2 ? 10000 : 5000) : p * 5000);
    // The 0 in the fifth row is needed with two wilds: lowSymbol == n - 1 then means no 0x20 at
    // all, which nearly every third symbol would meet.
    static const int32_t kTimes[6][3] = {{50, 500, 5000}, {30, 300, 3000}, {20, 200, 2000},
                                         {10, 100, 1000}, {5, 50, 0},      {2, 0, 0}};
    int n = 3 - w;
    const bool holds[6] = {
        top == n, high == n, middle == n, low == n || lowSymbol == n, bars == n || lowSymbol == n - 1, lowSymbol == 1};
    for (int k = 0; k < 6; ++k)
        if (kTimes[k][w] != 0 && holds[k])
            return pays(p * kTimes[k][w]);
    // Two wilds beside a symbol with none of the tested bits end here without pay, unlike in
    // drofelTimes.
    return {};
}

// The 8 picture pairs are the blank and the bits 0x1 to 0x40, the highest bit drofelTimes tests;
// the Nubel designs stop at 0x20 and need 7.
constexpr classicDesign kDrofel{1016,
                                5,
                                1,
                                classicStrips_DQ,
                                classicSteer_drofel,
                                classicSteerRows_drofel,
                                drofelRule,
                                5,
                                nullptr,
                                8,
                                classicPack::wubrik1,
                                true};
constexpr classicDesign kDrofel5{1048,
                                 5,
                                 5,
                                 classicStrips_DQ5,
                                 classicSteer_drofel5,
                                 classicSteerRows_drofel5,
                                 drofelLineRule,
                                 5,
                                 nullptr,
                                 8,
                                 classicPack::wubrik1,
                                 true};
// Shares strips, steering and rule with kDrofel5, so a change to any of them alters both machines;
// only the id and the picture pack differ.
constexpr classicDesign kDrofel5Druv{8103,
                                     5,
                                     5,
                                     classicStrips_DQ5,
                                     classicSteer_drofel5,
                                     classicSteerRows_drofel5,
                                     drofelLineRule,
                                     5,
                                     nullptr,
                                     8,
                                     classicPack::druv,
                                     true};
constexpr classicDesign kNubel3{1037,
                                3,
                                1,
                                classicStrips_NQ3,
                                classicSteer_nubel,
                                classicSteerRows_nubel,
                                nubelRule,
                                3,
                                nullptr,
                                7,
                                classicPack::wubrik1,
                                true};
constexpr classicDesign kNubel5{1038,
                                5,
                                1,
                                classicStrips_NQ5,
                                classicSteer_nubel,
                                classicSteerRows_nubel,
                                nubelRule,
                                5,
                                nullptr,
                                7,
                                classicPack::wubrik1,
                                true};

// A design is found by id and registered only if it is listed here. The order is free, as
// collectDesigns sorts the joined list.
const classicDesign* const kDesigns[] = {&kDrofel, &kDrofel5, &kDrofel5Druv, &kNubel3, &kNubel5};

} // namespace

const classicDesign* const* kwaspDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
// findClassicRuleName matches on the function pointer, so a new rule needs its own row or its
// lookup gives null.
constexpr classicRuleName kRuleNames[] = {
    {drofelRule, "drofelRule", "classicKwasp"},
    {drofelLineRule, "drofelLineRule", "classicKwasp"},
    {nubelRule, "nubelRule", "classicKwasp"},
};
} // namespace

const classicRuleName* kwaspRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
