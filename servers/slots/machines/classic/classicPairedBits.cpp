// Quendix: every picture stands on the strips as a low and a high bit that
// the client draws alike, beside two kinds of blank; the wild pair stands in
// for any picture without multiplying.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Pays a line by trying masks from the highest award down, where the first that holds ends the
// search. The two bits of a picture lie six places apart, such as 0x1 and 0x40, and each mask
// joins such a pair with the wild pair 0x410, giving 0x451. Three wilds would pass all of these
// masks, so they are tested first; two exact lines and a count of the wilds follow at the end.
constexpr uint32_t kWilds = 0x410;

linePay quendixRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    const uint32_t* m = v.sym;
    bool three = d.variant == 3;
    if (allHave(m, kWilds))
        return topAward(p == 1 ? 500 : three ? (p == 2 ? 1000 : 2500) : 1600);
    // On the three-coin variant the pay goes 100, 200, 300; the two-coin variant stops at 200.
    if (allHave(m, 0x451))
        return pays(p == 1 ? 100 : three && p != 2 ? 300 : 200);
    if (allHave(m, 0x618))
        return pays(p * 50);
    if (allHave(m, 0x514))
        return pays(p * 20);
    if (allHave(m, 0x492))
        return pays(p * 10);
    // Joins the pairs of the three masks above with the wilds. The 0x1 and 0x40 picture is left
    // out, so it breaks a mixed line.
    if (allHave(m, 0x79E))
        return pays(p * 5);
    // Compared for equality, not by mask, and placed before the count: its two 0x400 are wilds,
    // which would otherwise pay 5 a coin instead of 2.
    if (m[0] == 0x20 && m[1] == 0x400 && m[2] == 0x400)
        return pays(p * 2);
    // Only the first-pack three-coin machine pays this line as two wilds.
    if (d.id == 1020 && m[0] == 0x10 && m[1] == 0x2 && m[2] == 0x20)
        return pays(p * 5);
    int wilds = countHaving(m, kWilds);
    // Three wilds have already returned above, so two, one or none remain.
    return pays(wilds == 2 ? p * 5 : wilds == 1 ? p * 2 : 0);
}

constexpr classicDesign kQuendix2{1019,
                                  2,
                                  1,
                                  classicStrips_QX2,
                                  classicSteer_quendix,
                                  classicSteerRows_quendix,
                                  quendixRule,
                                  2,
                                  nullptr,
                                  12,
                                  classicPack::wubrik1,
                                  true};
// quendixRule looks for this id, not the variant, so a new id here would turn its extra line off.
constexpr classicDesign kQuendix3{1020,
                                  3,
                                  1,
                                  classicStrips_QX3,
                                  classicSteer_quendix,
                                  classicSteerRows_quendix,
                                  quendixRule,
                                  3,
                                  nullptr,
                                  12,
                                  classicPack::wubrik1,
                                  true};
constexpr classicDesign kQuendixDruv{8104,
                                     3,
                                     1,
                                     classicStrips_QX3,
                                     classicSteer_quendix,
                                     classicSteerRows_quendix,
                                     quendixRule,
                                     3,
                                     nullptr,
                                     12,
                                     classicPack::druv,
                                     true};

const classicDesign* const kDesigns[] = {&kQuendix2, &kQuendix3, &kQuendixDruv};

} // namespace

const classicDesign* const* pairedBitDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
constexpr classicRuleName kRuleNames[] = {
    {quendixRule, "quendixRule", "classicPairedBits"},
};
} // namespace

const classicRuleName* pairedBitRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
