// Zobble Kins and Tizzelom: one-line machines whose double-height 0x10 also
// counts on the line when its lower half hangs into the row below; 0x20 is
// the wild of every rule.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Pays a line after first rewriting it: a reel with 0x10 in the row below is read as 0x10,
// whatever stands on the line. rowBelowRule then tests masks from the best award down, each
// holding the wild 0x20, and falls back on counting wilds and 0x10. The two best wins go through
// firstAwards, which chooses the amount by these enumerators, stored as each machine's variant.
enum awardColumn { twoCoin, zobble3, tizzelom3, fiveCoin };

// The first two awards by pay column: top award, then second award.
linePay firstAwards(int variant, bool top, int32_t p)
{
    switch (variant) {
    case twoCoin:
        // Gives 2000 and 5000 as top awards for one and two coins, and 200 and 500 as second
        // awards.
        return top ? topAward(p * 3000 - 1000) : pays(p * 300 - 100);
    case zobble3:
        return top ? topAward(p == 3 ? 10000 : p * 500) : pays(p == 3 ? 1000 : p * 200);
    case tizzelom3: {
        // Three coins at most; any other bet falls outside the pay plan.
        static const int32_t topPay[4] = {0, 500, 1000, 10000};
        static const int32_t secondPay[4] = {0, 200, 400, 1000};
        // For one to three coins the amounts equal those of zobble3; other bets read entry 0 and
        // pay nothing.
        int32_t k = p >= 1 && p <= 3 ? p : 0;
        return top ? topAward(topPay[k]) : pays(secondPay[k]);
    }
    default:
        // Five coins lift the top award to 12000 instead of 5000, while the second award stays
        // even.
        return top ? topAward(p == 5 ? 12000 : p * 1000) : pays(p * 200);
    }
}

linePay rowBelowRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    uint32_t m[kClassicReels];
    // Even a wild is replaced. With 0x20, 0x20, 0x8 and a 0x10 below the last reel, the line
    // becomes 0x20, 0x20, 0x10 and pays 25 a coin, not 40.
    for (int r = 0; r < kClassicReels; ++r)
        m[r] = (v.down[r] & 0x10) ? 0x10 : v.sym[r];
    if (allHave(m, 0x20))
        return firstAwards(d.variant, true, p);
    if (allHave(m, 0x21))
        return firstAwards(d.variant, false, p);
    if (allHave(m, 0x28))
        return pays(p * 40);
    if (allHave(m, 0x30))
        return pays(p * 25);
    if (allHave(m, 0x24))
        return pays(p * 20);
    if (allHave(m, 0x22))
        return pays(p * 10);
    // Any mix of the pictures and the wild, but not 0x1, which is missing from the mask.
    if (allHave(m, 0x3E))
        return pays(p * 5);
    // Three of these have been paid by the 0x30 test, so n is at most 2 here.
    int n = countHaving(m, 0x30);
    if (n >= 2)
        return pays(p * 5);
    if (n == 1)
        return pays(p * 2);
    return {};
}

bool doubleBelow(int, uint32_t, uint32_t, uint32_t below)
{
    // Asks for 0x10 exactly, where rowBelowRule tests the bit alone.
    return below == 0x10;
}

constexpr classicDesign kZob2{
    1001,    2,           1, classicStrips_Z2,     classicSteer_Z, classicSteerRows_Z, rowBelowRule,
    twoCoin, doubleBelow, 7, classicPack::wubrik1, false};
constexpr classicDesign kZob3{
    1002,    3,           1, classicStrips_Z3,     classicSteer_Z, classicSteerRows_Z, rowBelowRule,
    zobble3, doubleBelow, 7, classicPack::wubrik1, false};
constexpr classicDesign kZob5{
    1003,     5,           1, classicStrips_Z5,     classicSteer_Z, classicSteerRows_Z, rowBelowRule,
    fiveCoin, doubleBelow, 7, classicPack::wubrik1, false};
constexpr classicDesign kZobDruv{
    9001,     5,           1, classicStrips_Z5,  classicSteer_Z, classicSteerRows_Z, rowBelowRule,
    fiveCoin, doubleBelow, 7, classicPack::druv, false};
// Uses the strips and award column of kZob2, with steering tables of its own.
constexpr classicDesign kTiz2{
    1026,    2,           1, classicStrips_Z2,     classicSteer_T, classicSteerRows_T, rowBelowRule,
    twoCoin, doubleBelow, 7, classicPack::wubrik1, false};
constexpr classicDesign kTiz3{
    1027,      3,           1, classicStrips_Z3,     classicSteer_T, classicSteerRows_T, rowBelowRule,
    tizzelom3, doubleBelow, 7, classicPack::wubrik1, false};

const classicDesign* const kDesigns[] = {&kZob2, &kZob3, &kZob5, &kZobDruv, &kTiz2, &kTiz3};

} // namespace

const classicDesign* const* rowBelowDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
constexpr classicRuleName kRuleNames[] = {
    {rowBelowRule, "rowBelowRule", "classicRowBelow"},
};
} // namespace

const classicRuleName* rowBelowRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
