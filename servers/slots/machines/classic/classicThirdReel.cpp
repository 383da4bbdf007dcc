// Vorpanteko Forever: a rule list in which the third reel's doubler pays a
// pair on the first two reels twice the three-of-a-kind value, its
// substitute pays the pair like three of a kind, and its lone specials pay
// whatever the first two reels show.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// With all bits set this mask accepts any symbol, the blank included.
constexpr uint32_t kAny = 0xFFFFFFFF;

// Tries the awards for 0x1 first, then a table from the richest row to the plainest, and pays the
// first match. The doubler 0x10, the substitute 0x20 and the lone special 0x40 are looked for on
// the third reel only.
linePay vorpantekoRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    const uint32_t* m = v.sym;
    bool three = d.variant == 3;
    // Must precede the table, whose any-symbol row for 0x10 would pay this line just 4 per coin.
    // The variants differ at the third coin: variant 3 gives 2500, where p * 500 would be 1500.
    if (allHave(m, 0x1, 0x1, 0x10))
        return topAward(three ? (p == 3 ? 2500 : p == 2 ? 1000 : 500) : p * 500);
    // Two 0x1 with the substitute, or three 0x1, pay alike. Variant 3 again adds a bonus at three
    // coins, 1000 instead of 750.
    if (allHave(m, 0x1, 0x1, 0x20) || allHave(m, 0x1))
        return pays(three ? (p == 3 ? 1000 : p == 2 ? 500 : 250) : p * 250);
    // The mask 0xE joins 0x2, 0x4 and 0x8, so its rows stand below those of the single symbols.
    // 0x4, 0x2, 0x10 with two coins passes the 0x4 and 0x2 rows, matches 0xE, 0xE, 0x10 and pays 2
    // * 10 = 20. The kAny rows must stay last, since they ignore the first two reels.
    static const struct {
        uint32_t m0, m1, m2;
        int32_t times;
    } kRules[] = {
        {0x8, 0x8, 0x10, 80}, {0x8, 0x8, 0x20, 40}, {0x8, 0x8, 0x8, 40},   {0x4, 0x4, 0x10, 40},  {0x4, 0x4, 0x20, 20},
        {0x4, 0x4, 0x4, 20},  {0x2, 0x2, 0x10, 20}, {0x2, 0x2, 0x20, 10},  {0x2, 0x2, 0x2, 10},   {0xE, 0xE, 0x10, 10},
        {0xE, 0xE, 0x20, 5},  {0xE, 0xE, 0xE, 5},   {kAny, kAny, 0x10, 4}, {kAny, kAny, 0x20, 2}, {kAny, kAny, 0x40, 2},
    };
    for (const auto& r : kRules)
        if (allHave(m, r.m0, r.m1, r.m2))
            return pays(p * r.times);
    return {};
}

// Reels are numbered from 0, so 2 is the third. Both designs below pass this function; it answers
// true only for symbol 0x40 there.
bool lowSymbolOnThirdReel(int reel, uint32_t, uint32_t on, uint32_t)
{
    return reel == 2 && (on & 0x40);
}

constexpr classicDesign kVorp2{1035,
                               2,
                               1,
                               classicStrips_VP2,
                               classicSteer_vorpanteko,
                               classicSteerRows_vorpanteko,
                               vorpantekoRule,
                               2,
                               lowSymbolOnThirdReel,
                               8,
                               classicPack::wubrik1,
                               true};
// Shares rule and steering with kVorp2 but has strips of its own.
constexpr classicDesign kVorp3{1036,
                               3,
                               1,
                               classicStrips_VP3,
                               classicSteer_vorpanteko,
                               classicSteerRows_vorpanteko,
                               vorpantekoRule,
                               3,
                               lowSymbolOnThirdReel,
                               8,
                               classicPack::wubrik1,
                               true};

// The unnamed namespace keeps this list apart from the kDesigns of the other files.
const classicDesign* const kDesigns[] = {&kVorp2, &kVorp3};

} // namespace

const classicDesign* const* thirdReelDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
constexpr classicRuleName kRuleNames[] = {
    {vorpantekoRule, "vorpantekoRule", "classicThirdReel"},
};
} // namespace

// The count is filled in through ruleNameList, from the array passed to it.
const classicRuleName* thirdReelRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
