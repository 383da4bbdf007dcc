// Neighbour-counting wild machines: the wild substitutes without
// multiplying and counts on the line also from the row above or below it;
// the top award needs the three wilds on the line itself.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Pays a line by counting, for each symbol class, the reels that show it or a wild, with a further
// count for a wild directly above or below the line. neighbourRule gathers the counts in one pass
// over the reels, then tests them from the rarest win to the commonest. Its two highest wins go to
// fixedAward, which picks the amount by the machine's variant, one of these enumerators, and by
// the bet. The machines share this rule and their steering tables, and differ in strips, variant,
// bet or pack.
enum awardColumn { threeCoin, fentrikFive, glossFive };

// The top award (three wilds on the line) or the neighbour award (three
// counted with their neighbours).
int32_t fixedAward(int variant, bool top, int32_t p)
{
    switch (variant) {
    case threeCoin: {
        static const int32_t topPay[4] = {0, 1000, 2500, 10000};
        static const int32_t nearPay[4] = {0, 200, 500, 1000};
        // A bet outside 1 to 3 is moved to entry 0, which holds 0, so it pays nothing and never
        // reads outside the arrays.
        int32_t k = p >= 1 && p <= 3 ? p : 0;
        return top ? topPay[k] : nearPay[k];
    }
    case fentrikFive: {
        static const int32_t topPay[6] = {0, 500, 1000, 1500, 2000, 5000};
        // The top award is a table because its last step is uneven: four coins give 2000, five
        // give 5000. The neighbour award is a plain 200 a coin.
        return top ? topPay[p >= 1 && p <= 5 ? p : 0] : p * 200;
    }
    default:
        // Serves glossFive. At five coins its top award equals that of fentrikFive, 5000, but at
        // smaller bets it is twice as high, such as 1000 against 500 for one coin.
        return top ? p * 1000 : p * 200;
    }
}

linePay neighbourRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    // centre counts wilds on the line itself, wilds adds those from the neighbouring rows. any
    // covers 0x2, 0x4 and 0x8 but not 0x1, so a mixed line holding a 0x1 needs a wild to help it.
    int centre = 0, wilds = 0, one = 0, two = 0, four = 0, eight = 0, any = 0;
    for (int r = 0; r < kClassicReels; ++r) {
        uint32_t s = v.sym[r];
        // A wild raises every counter, since it stands in for each class. The else chain puts any
        // other symbol into one class at most.
        if (s & 0x10)
            ++centre, ++wilds, ++one, ++two, ++four, ++eight, ++any;
        else if (s & 0x2)
            ++two, ++any;
        else if (s & 0x4)
            ++four, ++any;
        else if (s & 0x8)
            ++eight, ++any;
        else if (s & 0x1)
            ++one;
        // This test stands outside the chain, so a neighbouring wild counts whatever the line
        // shows on that reel. Both rows are joined first, so a reel with wilds above and below
        // adds one, not two.
        if ((v.up[r] | v.down[r]) & 0x10)
            ++wilds, ++one, ++two, ++four, ++eight, ++any;
    }
    // Must come before the next test: three wilds on the line also bring wilds to 3 and would
    // otherwise get the smaller neighbour award.
    if (centre == 3)
        return topAward(fixedAward(d.variant, true, p));
    // Three wilds have raised the class counters to 3 as well, so without this return the line
    // would be paid as three 0x1, 100 a coin.
    if (wilds == 3)
        return pays(fixedAward(d.variant, false, p));
    // The best class is tested first because a wild fills several counters at once. With 0x8, 0x8,
    // 0x1 on the line and a wild above the last reel, eight is 3 while one and any stay below or
    // level with it, so the line is worth 50 a coin, or 150 for three.
    int32_t times = one == 3                   ? 100
                    : eight == 3               ? 50
                    : four == 3                ? 20
                    : two == 3                 ? 10
                    : (any == 3 || wilds == 2) ? 5
                    : wilds == 1               ? 2
                                               : 0;
    return pays(p * times);
}

constexpr classicDesign kFentrik3{1007,
                                  3,
                                  1,
                                  classicStrips_GL1,
                                  classicSteer_gloss,
                                  classicSteerRows_gloss,
                                  neighbourRule,
                                  threeCoin,
                                  nullptr,
                                  6,
                                  classicPack::wubrik1,
                                  true};
constexpr classicDesign kFentrik5{1008,
                                  5,
                                  1,
                                  classicStrips_GL2,
                                  classicSteer_gloss,
                                  classicSteerRows_gloss,
                                  neighbourRule,
                                  fentrikFive,
                                  nullptr,
                                  6,
                                  classicPack::wubrik1,
                                  true};
// Shares id range and pack with no other entry here, and unlike kFentrik5 it runs on the GL3
// strips, though both use the fentrikFive awards.
constexpr classicDesign kFentrikDruv{8110,
                                     5,
                                     1,
                                     classicStrips_GL3,
                                     classicSteer_gloss,
                                     classicSteerRows_gloss,
                                     neighbourRule,
                                     fentrikFive,
                                     nullptr,
                                     6,
                                     classicPack::druv,
                                     true};
// Equal to kFentrik3 in all but the id, so both pay alike on the same strips.
constexpr classicDesign kGloss3{1041,
                                3,
                                1,
                                classicStrips_GL1,
                                classicSteer_gloss,
                                classicSteerRows_gloss,
                                neighbourRule,
                                threeCoin,
                                nullptr,
                                6,
                                classicPack::wubrik1,
                                true};
// Runs on the strips of kFentrikDruv but with the glossFive column, so the two differ in the top
// award below five coins.
constexpr classicDesign kGloss5{1042,
                                5,
                                1,
                                classicStrips_GL3,
                                classicSteer_gloss,
                                classicSteerRows_gloss,
                                neighbourRule,
                                glossFive,
                                nullptr,
                                6,
                                classicPack::wubrik1,
                                true};
constexpr classicDesign kGlossDruv{9006,
                                   5,
                                   1,
                                   classicStrips_GL3,
                                   classicSteer_gloss,
                                   classicSteerRows_gloss,
                                   neighbourRule,
                                   glossFive,
                                   nullptr,
                                   6,
                                   classicPack::druv,
                                   true};

// The unnamed namespace keeps this name local, which lets the sibling files each have a kDesigns
// of their own.
const classicDesign* const kDesigns[] = {&kFentrik3, &kFentrik5, &kFentrikDruv, &kGloss3, &kGloss5, &kGlossDruv};

} // namespace

const classicDesign* const* neighbourWildDesigns(size_t& count)
{
    // std::size takes the length from the array itself, so adding a machine to the list needs no
    // second edit.
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
constexpr classicRuleName kRuleNames[] = {
    {neighbourRule, "neighbourRule", "classicNeighbourWild"},
};
} // namespace

const classicRuleName* neighbourWildRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
