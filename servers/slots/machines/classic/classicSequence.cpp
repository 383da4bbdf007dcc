// Three-colour sequence machines: three high and three bar pictures in
// three colour groups; the colours in order from the left pay most. Plovan
// #1 gates its wins by the coins bet, #2 and 3 Lines multiply or pay fixed
// amounts by line, Brimble Pods adds a wild that doubles the best line it
// completes.
#include <algorithm>

#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// A condition on the line: a mask per reel, or a count of symbols having
// the first mask (exactly or at least `count`).
enum class test : uint8_t { masks, exactly, atLeast };
// For masks, m0 to m2 belong to the reels from left to right and count is unused. For the two
// counting kinds m0 is the symbol mask, and m1 and m2 stay 0.
struct condition {
    test kind;
    uint32_t m0, m1, m2;
    int count;
};

constexpr condition masks(uint32_t m0, uint32_t m1, uint32_t m2)
{
    return {test::masks, m0, m1, m2, 0};
}
constexpr condition three(uint32_t m)
{
    return masks(m, m, m);
}
constexpr condition exactly(int n, uint32_t m)
{
    return {test::exactly, m, 0, 0, n};
}
constexpr condition atLeast(int n, uint32_t m)
{
    return {test::atLeast, m, 0, 0, n};
}

// Evaluates one condition against the three symbols of a line, so that the rule tables can mix
// mask tests and counts and still be walked by the same loop.
bool holds(const condition& c, const uint32_t* s)
{
    switch (c.kind) {
    case test::masks:
        return allHave(s, c.m0, c.m1, c.m2);
    case test::exactly:
        return countHaving(s, c.m0) == c.count;
    case test::atLeast:
        return countHaving(s, c.m0) >= c.count;
    }
    // Reached when kind is none of the three enumerators; such a condition never holds.
    return false;
}

// Its three symbols also satisfy three(0x7), the mixed line, so the Plovan rules must test this
// order before walking their tables.
constexpr condition kTopSequence = masks(0x2, 0x4, 0x1);

// Plovan #1: fixed pays, each skipped while fewer coins are bet than it needs.
struct gatedRule {
    // A rule applies when its condition holds and the bet reaches coins; pay is the whole win, not
    // a value per coin.
    condition when;
    int32_t pay;
    int32_t coins;
};
// Pays never rise down the list, so the first rule that is open and holds is the best one. The
// order has to be kept when a rule is added.
constexpr gatedRule kGated[] = {
    {three(0x1), 1000, 3},
    {three(0x4), 500, 2},
    {three(0x2), 100, 1},
    {three(0x6), 50, 2},
    {masks(0x8, 0x10, 0x20), 50, 3},
    {three(0x7), 50, 3},
    {three(0x20), 40, 3},
    {three(0x10), 20, 2},
    {masks(0xA, 0x14, 0x21), 20, 3},
    {exactly(2, 0x1), 12, 3},
    {three(0x8), 10, 1},
    {three(0x21), 8, 3},
    {exactly(2, 0x4), 8, 2},
    {atLeast(1, 0x1), 6, 3},
    {three(0x38), 5, 3},
    {exactly(2, 0x7), 5, 3},
    {three(0x18), 5, 2},
    {exactly(2, 0x6), 5, 2},
    {three(0x14), 5, 2},
    {exactly(2, 0x2), 5, 1},
    {atLeast(1, 0x4), 4, 2},
    {three(0xA), 3, 1},
    {exactly(1, 0x2), 2, 1},
    {three(kBlankSymbol), 2, 1},
};

linePay plovan1Rule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    // The line-up is the top award at any bet, though it pays only at three.
    if (holds(kTopSequence, v.sym))
        return topAward(p == 3 ? 10000 : 0);
    for (const gatedRule& r : kGated)
        if (p >= r.coins && holds(r.when, v.sym))
            return pays(r.pay);
    return {};
}

// Plovan #2 multiplies these by the coins, 3 Lines pays them on each line.
struct valueRule {
    condition when;
    int32_t value;
};
// Sorted from high to low because laterValue stops at the first match. The mask 0xA joins the high
// picture 0x2 with the bar 0x8 of one colour, 0x14 and 0x21 do the same for the other two, so the
// mixed sequence must stand below the pure bar sequence worth 50.
constexpr valueRule kLaterRules[] = {
    {three(0x4), 200},
    {three(0x1), 150},
    {three(0x7), 80},
    {masks(0x8, 0x10, 0x20), 50},
    {three(0x20), 40},
    {three(0x10), 25},
    {masks(0xA, 0x14, 0x21), 20},
    {three(0x8), 10},
    {three(0x38), 5},
    {three(0xA), 2},
    {three(0x14), 2},
    {three(0x21), 2},
    {three(kBlankSymbol), 1},
};

// Expects the caller to have dealt with three 0x2 already. No row is meant for them alone, and
// they would be taken by three(0x7) at 80.
int32_t laterValue(const uint32_t* s)
{
    for (const valueRule& r : kLaterRules)
        if (holds(r.when, s))
            return r.value;
    // Zero stands for no win; each listed value is above it.
    return 0;
}

// Any bet other than 2 or 3 gets the one-coin amount. Inside this function the parameter three
// hides the condition builder of the same name.
int32_t byCoins(int32_t p, int32_t one, int32_t two, int32_t three)
{
    return p == 3 ? three : p == 2 ? two : one;
}

linePay plovan2Rule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    if (holds(kTopSequence, v.sym))
        return topAward(byCoins(p, 2400, 4800, 10000));
    // Fixed amounts that are not even multiples of the bet, hence not part of the table. They must
    // come before laterValue, which would find a lower value for this line.
    if (allHave(v.sym, 0x2))
        return pays(byCoins(p, 1199, 2400, 5000));
    // A mixed high line such as 0x1, 0x4, 0x2 is worth 80, so three coins win 240.
    return pays(p * laterValue(v.sym));
}

linePay plovan3LinesRule(const classicDesign&, const classicLine& v, int line, int32_t)
{
    // The line number chooses the same amounts that plovan2Rule gives for that many coins, and a
    // line other than 2 or 3 falls to 2400.
    if (holds(kTopSequence, v.sym))
        return topAward(line == 3 ? 10000 : line == 2 ? 4800 : 2400);
    if (allHave(v.sym, 0x2))
        return pays(1000);
    // The bet is not read in this rule, so the table value is the pay of the line as it stands.
    return pays(laterValue(v.sym));
}

// A bit outside every mask of kPodLines, so a wild completes nothing until brimbloRule replaces
// it.
constexpr uint32_t kPodWild = 0x40;

// Base lines of Brimble Pods; a wild stands for whatever its reel needs.
constexpr valueRule kPodLines[] = {
    {kTopSequence, 300}, {three(0x2), 120},
    {three(0x4), 100},   {three(0x1), 80},
    {three(0x7), 40},    {masks(0x8, 0x10, 0x20), 40},
    {three(0x20), 30},   {masks(0xA, 0x14, 0x21), 20},
    {three(0x10), 20},   {three(0x8), 10},
    {three(0x38), 5},    {three(0xA), 2},
    {three(0x14), 2},    {three(0x21), 2},
};

linePay brimbloRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    const uint32_t* s = v.sym;
    int wilds = countHaving(s, kPodWild);
    // Must return before the search: with all reels open, the top sequence would hold and be paid
    // as 300 << 3, or 2400 a coin.
    if (wilds == 3)
        return topAward(byCoins(p, 1000, 2000, 10000));
    // The wild takes the reading that pays best, not the first that holds.
    uint32_t seen[kClassicReels];
    // All bits set lets a wild pass each mask on its reel. The copy leaves s untouched, since the
    // blank test further down needs the real symbols.
    for (int r = 0; r < kClassicReels; ++r)
        seen[r] = (s[r] & kPodWild) ? 0xFFFFFFFFu : s[r];
    int32_t best = 0;
    for (const valueRule& b : kPodLines)
        if (holds(b.when, seen))
            best = std::max(best, b.value << wilds);
    // Consolation pays when no line is completed: 2 for one wild, 5 for two, 1 for three blanks.
    // They are set after the shift, so the wilds do not double them.
    if (best == 0)
        best = wilds == 1 ? 2 : wilds == 2 ? 5 : allHave(s, kBlankSymbol) ? 1 : 0;
    return pays(p * best);
}

// The variant is given as 3 but is not read by the rules of these machines; the rule pointer alone
// decides how each one pays.
constexpr classicDesign kPlovan1{1031,
                                 3,
                                 1,
                                 classicStrips_PK1,
                                 classicSteer_plovan1,
                                 classicSteerRows_plovan1,
                                 plovan1Rule,
                                 3,
                                 nullptr,
                                 7,
                                 classicPack::wubrik1,
                                 true};
// Repeats kPlovan1 with another id and pack, so changes to the strips or the rule belong in both.
constexpr classicDesign kPlovan1Druv{9004,
                                     3,
                                     1,
                                     classicStrips_PK1,
                                     classicSteer_plovan1,
                                     classicSteerRows_plovan1,
                                     plovan1Rule,
                                     3,
                                     nullptr,
                                     7,
                                     classicPack::druv,
                                     true};
constexpr classicDesign kPlovan2{1032,
                                 3,
                                 1,
                                 classicStrips_PK2,
                                 classicSteer_plovan2,
                                 classicSteerRows_plovan2,
                                 plovan2Rule,
                                 3,
                                 nullptr,
                                 7,
                                 classicPack::wubrik1,
                                 true};
// Pays by line with plovan3LinesRule and has strips and steering tables of its own, shared with
// none of the others here.
constexpr classicDesign kPlovan3Lines{1045,
                                      3,
                                      3,
                                      classicStrips_PK3L,
                                      classicSteer_plovan3l,
                                      classicSteerRows_plovan3l,
                                      plovan3LinesRule,
                                      3,
                                      nullptr,
                                      7,
                                      classicPack::wubrik1,
                                      true};
constexpr classicDesign kBrimblo{1021,
                                 3,
                                 1,
                                 classicStrips_BR,
                                 classicSteer_brimblo,
                                 classicSteerRows_brimblo,
                                 brimbloRule,
                                 3,
                                 nullptr,
                                 8,
                                 classicPack::wubrik1,
                                 true};
// Shares strips, steering tables and rule with kBrimblo, so both have the same pays for the same
// stops.
constexpr classicDesign kBrimbloDruv{8105,
                                     3,
                                     1,
                                     classicStrips_BR,
                                     classicSteer_brimblo,
                                     classicSteerRows_brimblo,
                                     brimbloRule,
                                     3,
                                     nullptr,
                                     8,
                                     classicPack::druv,
                                     true};

// Order and length are taken as they stand by colourSequenceDesigns; a machine missing here stays
// unknown to its callers.
const classicDesign* const kDesigns[] = {&kPlovan1, &kPlovan1Druv, &kPlovan2, &kPlovan3Lines, &kBrimblo, &kBrimbloDruv};

} // namespace

const classicDesign* const* colourSequenceDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
// Each rule used by the machines above has an entry, so a new rule function needs a line here as
// well as a machine.
constexpr classicRuleName kRuleNames[] = {
    {plovan1Rule, "plovan1Rule", "classicSequence"},
    {plovan2Rule, "plovan2Rule", "classicSequence"},
    {plovan3LinesRule, "plovan3LinesRule", "classicSequence"},
    {brimbloRule, "brimbloRule", "classicSequence"},
};
} // namespace

const classicRuleName* colourSequenceRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
