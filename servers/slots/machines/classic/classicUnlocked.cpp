// Kromblix Nine: no wilds and no multiplying; the top symbols pay only when
// more than one coin is bet, with the larger award at the most coins.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Counts the symbols of a three-reel line and pays fixed amounts that are not multiplied by the
// coins. countKromblix fills this tally, and the two rules read it afresh on each call, choosing
// the first full group. The coin count only decides which awards for 0x1 and 0x10 are open; bars
// and blanks pay the same at any bet. The designs below bind the rules to their tables, and the
// two functions at the end hand out the designs and the rule names.
struct kromblixCounts {
    int low = 0, middle = 0, high = 0, second = 0, top = 0, either = 0, bars = 0, blanks = 0;
};

// A symbol raises its own count and that of its group: bars for 0x2, 0x4 and 0x8, either for 0x1
// and 0x10. So 0x2, 0x4, 0x8 gives bars == 3 with no single count above 1.
kromblixCounts countKromblix(const uint32_t* m)
{
    kromblixCounts c;
    for (int r = 0; r < kClassicReels; ++r) {
        uint32_t s = m[r];
        if (s & 0x2)
            ++c.low, ++c.bars;
        else if (s & 0x4)
            ++c.middle, ++c.bars;
        else if (s & 0x8)
            ++c.high, ++c.bars;
        else if (s & 0x1)
            ++c.second, ++c.either;
        else if (s & 0x10)
            ++c.top, ++c.either;
        else if (s & kBlankSymbol)
            ++c.blanks;
    }
    return c;
}

// The two-coin machine adds a top part (at two coins only) and a bar part.
linePay kromblix2Rule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    kromblixCounts c = countKromblix(v.sym);
    linePay out;
    // With one coin this part is skipped, and three 0x1 or 0x10 earn nothing.
    if (p == 2) {
        out.top = c.top == 3;
        // Three 0x1 also make either == 3, so second is tested first to give 100 and not 50. The
        // 50 is left for a mix of 0x1 and 0x10.
        out.pay = c.top == 3 ? 1000 : c.second == 3 ? 100 : c.either == 3 ? 50 : 0;
    }
    // Adding can't pay twice: a line that fills top, second or either has no bars or blanks on it,
    // so one of the two parts is 0.
    out.pay += c.high == 3 ? 100 : c.middle == 3 ? 50 : c.low == 3 ? 10 : c.bars == 3 ? 5 : c.blanks == 3 ? 1 : 0;
    return out;
}

// Goes through the bets from three coins down. With one coin a line of 0x1 and 0x10 passes all the
// tests and ends at 0.
linePay kromblix3Rule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    kromblixCounts c = countKromblix(v.sym);
    if (p == 3 && c.top == 3)
        return topAward(1000);
    // Three 0x10 have returned above, so either without second means a mixed line, which pays 200.
    if (p == 3 && (c.second == 3 || c.either == 3))
        return pays(c.second == 3 ? 300 : 200);
    // The 500 for three 0x10 goes through pays; in this rule only the three-coin award is a
    // topAward.
    if (p == 2 && (c.top == 3 || c.second == 3 || c.either == 3))
        return pays(c.top == 3 ? 500 : c.second == 3 ? 150 : 100);
    // Reached at any bet. The single bars come before the mixed group, which they fill as well:
    // three 0x8 pay 60, while 0x2, 0x4, 0x8 pay 10.
    return pays(c.high == 3 ? 60 : c.middle == 3 ? 40 : c.low == 3 ? 20 : c.bars == 3 ? 10 : c.blanks == 3 ? 2 : 0);
}

constexpr classicDesign kKromblix2{1033,
                                   2,
                                   1,
                                   classicStrips_KX2,
                                   classicSteer_kromblix,
                                   classicSteerRows_kromblix,
                                   kromblix2Rule,
                                   2,
                                   nullptr,
                                   6,
                                   classicPack::wubrik1,
                                   true};
// Has its own strips and rule but shares the steering table with kKromblix2, so new steering data
// affects both.
constexpr classicDesign kKromblix3{1034,
                                   3,
                                   1,
                                   classicStrips_KX3,
                                   classicSteer_kromblix,
                                   classicSteerRows_kromblix,
                                   kromblix3Rule,
                                   3,
                                   nullptr,
                                   6,
                                   classicPack::wubrik1,
                                   true};
// The same machine as kKromblix3 under another id and pack.
constexpr classicDesign kKromblixDruv{8108,
                                      3,
                                      1,
                                      classicStrips_KX3,
                                      classicSteer_kromblix,
                                      classicSteerRows_kromblix,
                                      kromblix3Rule,
                                      3,
                                      nullptr,
                                      6,
                                      classicPack::druv,
                                      true};

const classicDesign* const kDesigns[] = {&kKromblix2, &kKromblix3, &kKromblixDruv};

} // namespace

const classicDesign* const* unlockedTopDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
// kromblix3Rule has one entry, although two designs use it.
constexpr classicRuleName kRuleNames[] = {
    {kromblix2Rule, "kromblix2Rule", "classicUnlocked"},
    {kromblix3Rule, "kromblix3Rule", "classicUnlocked"},
};
} // namespace

const classicRuleName* unlockedTopRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
