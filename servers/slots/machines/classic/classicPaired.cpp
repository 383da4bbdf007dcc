// The paired one-line machines: Skellidorp Day (three double-height
// families), Trimbo Lask (a substituting wild and a counted low symbol) and
// Snorvel Tikash (pays by the number of wilds on the line). The two machines
// of a pair differ in strips and in their first awards.
#include "classicBars.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// A double-height family: its single-height bit, and the bits of its upper
// and lower halves as they show in the rows above and below the line.
struct heightFamily {
    uint32_t single, fromAbove, fromBelow;
};
// The half bits are repeated as literal masks in skellidorpNormal and skellidorpStart: 0x40, 0x200
// and 0x1000 for the row below, 0x20, 0x100 and 0x800 for the row above. A changed family must be
// changed there too.
constexpr heightFamily kSkellFamilies[3] = {{0x10, 0x20, 0x40}, {0x80, 0x100, 0x200}, {0x400, 0x800, 0x1000}};

// The row below decides first, then the row above, then the line itself.
uint32_t skellidorpNormal(uint32_t above, uint32_t on, uint32_t below)
{
    // Turns a half seen below into the family's single-height bit, so that the pay rules need one
    // bit per family. With 0x1 on the line and 0x200 below, the reel counts as 0x80.
    for (const auto& f : kSkellFamilies)
        if (below & (0x40 | 0x200 | 0x1000))
            if (below & f.fromBelow)
                return f.single;
    for (const auto& f : kSkellFamilies)
        if (above & (0x20 | 0x100 | 0x800))
            if (above & f.fromAbove)
                return f.single;
    // Reached when neither neighbouring row shows a matching half: a half standing on the line
    // itself also becomes the single bit, and any other symbol passes through unchanged.
    for (const auto& f : kSkellFamilies)
        if (on & (f.fromAbove | f.fromBelow))
            return f.single;
    return on;
}

linePay skellidorpRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    uint32_t m[kClassicReels];
    // Every test below reads m, not v.sym, because the masks know the families by their
    // single-height bits alone.
    for (int r = 0; r < kClassicReels; ++r)
        m[r] = skellidorpNormal(v.up[r], v.sym[r], v.down[r]);
    bool three = d.variant == 3;
    // This order from the left must be tested first, since each of its symbols also fits the 0xE
    // row of the table, which pays 80 a coin.
    if (allHave(m, 0x4, 0x8, 0x2))
        return topAward(three ? (p == 3 ? 10000 : p == 2 ? 1000 : 500) : (p == 2 ? 5000 : 500));
    // On the three-coin variant the third coin breaks the even step: 250, 500, then 1000 instead
    // of 750.
    if (allHave(m, 0x4))
        return pays(three ? (p == 3 ? 1000 : p == 2 ? 500 : 250) : p * 250);
    static const struct {
        uint32_t m0, m1, m2;
        int32_t times;
    } kRules[] = {
        {0x8, 0x8, 0x8, 200},      {0x2, 0x2, 0x2, 150},   {0xE, 0xE, 0xE, 80},     {0x10, 0x80, 0x400, 50},
        {0x400, 0x400, 0x400, 40}, {0x80, 0x80, 0x80, 25}, {0x14, 0x88, 0x402, 20}, {0x10, 0x10, 0x10, 10},
        {0x490, 0x490, 0x490, 5},  {0x14, 0x14, 0x14, 2},  {0x88, 0x88, 0x88, 2},   {0x402, 0x402, 0x402, 2},
        {0x49E, 0x49E, 0x49E, 1},
    };
    for (const auto& rule : kRules)
        if (allHave(m, rule.m0, rule.m1, rule.m2))
            return pays(p * rule.times);
    return {};
}

bool skellidorpStart(int, uint32_t above, uint32_t on, uint32_t below)
{
    // 0x1240 joins the three lower-half bits and 0x920 the three upper-half bits of
    // kSkellFamilies. Halves on the line itself do not count here; of the line, just 0x1 does.
    return (below & 0x1240) || (above & 0x920) || (on & 0x1);
}

linePay trimbolaskRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    const uint32_t* m = v.sym;
    // 0x40 is the wild and 0x10 the counted low symbol. x takes both together, so a wild also
    // helps the small wins at the end.
    int wilds = countHaving(m, 0x40), x = countHaving(m, 0x50);
    bool three = d.variant == 3;
    // Three wilds would pass every mask below, as each contains 0x40, so they have to be taken out
    // first.
    if (wilds == 3)
        return topAward(three ? (p == 3 ? 10000 : p == 2 ? 2000 : 1000) : (p == 2 ? 5000 : 1000));
    if (allHave(m, 0x41))
        return pays(three ? (p == 3 ? 1000 : p == 2 ? 400 : 200) : (p == 2 ? 500 : 200));
    if (allHave(m, 0x60))
        return pays(p * 100);
    if (allHave(m, 0x48))
        return pays(p * 40);
    if (allHave(m, 0x44))
        return pays(p * 20);
    // Three of the low symbol, wilds included, pay the same as three 0x2.
    if (x == 3 || allHave(m, 0x42))
        return pays(p * 10);
    // 0x4E mixes 0x2, 0x4, 0x8 and the wild, leaving out 0x1 and 0x20. A wild with 0x8 and 0x4
    // gets 5 a coin here, before the lone count below could give it 2.
    if (allHave(m, 0x4E) || x == 2)
        return pays(p * 5);
    if (x == 1)
        return pays(p * 2);
    return {};
}

// A wild doubles what the other two symbols make, like the bar machines.
constexpr barClasses kSnorvelClasses{0x20, 0x2, 0x4, 0x8, 0x10, 0x1};

linePay snorvelRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    barCounts c = countBars(v.sym, kSnorvelClasses);
    // The award is 800 a coin except for the third coin on the three-coin variant, which lifts it
    // to 2500 instead of 2400.
    if (c.wild == 3)
        return topAward(d.variant == 3 ? (p == 3 ? 2500 : p == 2 ? 1600 : 800) : p * 800);
    return pays(p * barPay(c, kDoublingTimes));
}

constexpr classicDesign kSkell2{1017,
                                2,
                                1,
                                classicStrips_S2,
                                classicSteer_S,
                                classicSteerRows_S,
                                skellidorpRule,
                                2,
                                skellidorpStart,
                                14,
                                classicPack::wubrik1,
                                false};
// The variant, 3 here, opens the three-coin awards in skellidorpRule; apart from it, the machine
// differs from kSkell2 in id, coins and strips.
constexpr classicDesign kSkell3{1018,
                                3,
                                1,
                                classicStrips_S3,
                                classicSteer_S,
                                classicSteerRows_S,
                                skellidorpRule,
                                3,
                                skellidorpStart,
                                14,
                                classicPack::wubrik1,
                                false};
constexpr classicDesign kTrim2{
    1009, 2,       1, classicStrips_L2,     classicSteer_L, classicSteerRows_L, trimbolaskRule,
    2,    nullptr, 8, classicPack::wubrik1, false};
constexpr classicDesign kTrim3{
    1010, 3,       1, classicStrips_L3,     classicSteer_L, classicSteerRows_L, trimbolaskRule,
    3,    nullptr, 8, classicPack::wubrik1, false};
constexpr classicDesign kSnor2{1029, 2,       1, classicStrips_V2,     classicSteer_V, classicSteerRows_V, snorvelRule,
                               2,    nullptr, 7, classicPack::wubrik1, false};
constexpr classicDesign kSnor3{1030, 3,       1, classicStrips_V3,     classicSteer_V, classicSteerRows_V, snorvelRule,
                               3,    nullptr, 7, classicPack::wubrik1, false};

// Each pair stands with its two-coin machine first, and the list is what pairedDesigns hands out.
const classicDesign* const kDesigns[] = {&kSkell2, &kSkell3, &kTrim2, &kTrim3, &kSnor2, &kSnor3};

} // namespace

const classicDesign* const* pairedDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
// The name strings are written by hand beside the functions, so renaming a rule means changing its
// string as well.
constexpr classicRuleName kRuleNames[] = {
    {skellidorpRule, "skellidorpRule", "classicPaired"},
    {trimbolaskRule, "trimbolaskRule", "classicPaired"},
    {snorvelRule, "snorvelRule", "classicPaired"},
};
} // namespace

const classicRuleName* pairedRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
