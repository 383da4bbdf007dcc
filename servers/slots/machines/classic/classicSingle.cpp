// Machines of a design of their own: Troskwill (fixed pays, one coin),
// Wibno 'N' Flux (two wilds, paired symbols), Vasko Drofel (pays by the
// number of wilds), Gravun (wild counts, three blanks pay) and Fizzmort
// Thicket (three lines, the top award grows with the line).
#include "classicBars.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Judges a three-reel line for the machine designs bound to the rules here. A rule gets the line's
// symbols in v.sym, keeps no state between calls and returns a linePay: three wilds go to topAward
// at once, other lines run through checks in which the first match wins. The designs tie a rule to
// its strips and steering tables, and singleDesigns hands out the list of them. singleRuleNames
// gives the same rules with their names as text, so a new rule has to be entered in both lists.
constexpr uint32_t kBlank = kBlankSymbol;

// The coin count is left unnamed because the awards are flat amounts; the other rules here that
// take p multiply by it.
linePay troskwillRule(const classicDesign&, const classicLine& v, int, int32_t)
{
    const uint32_t* m = v.sym;
    // Both counts are taken up front, since the wilds decide steps before and after the table and
    // the blanks only the last one.
    int wilds = countHaving(m, 0x40), blanks = countHaving(m, kBlank);
    if (wilds == 3)
        return topAward(5000);
    // The masks all include the wild bit 0x40, so a wild fits any row on any reel: 0x42 accepts
    // 0x2 or a wild. Rows are tried from the top and the first match pays, so they must stay in
    // falling order of pay. Wild, 0x4, 0x1 takes the first row for 239, and so does 0x2, wild,
    // wild, although the 0x42 row would fit that line too.
    static const struct {
        uint32_t m0, m1, m2;
        int32_t pay;
    } kBefore[] = {
        {0x42, 0x44, 0x41, 239}, {0x42, 0x42, 0x42, 200}, {0x44, 0x44, 0x44, 150}, {0x41, 0x41, 0x41, 100},
        {0x47, 0x47, 0x47, 50},  {0x48, 0x50, 0x60, 50},  {0x60, 0x60, 0x60, 40},  {0x50, 0x50, 0x50, 25},
        {0x4A, 0x54, 0x61, 20},  {0x48, 0x48, 0x48, 10},  {0x78, 0x78, 0x78, 5},
    };
    for (const auto& r : kBefore)
        if (allHave(m, r.m0, r.m1, r.m2))
            return pays(r.pay);
    // Two wilds beside any of the symbols 0x1 to 0x20 have already matched a row above, so this is
    // left for two wilds with something else, such as a blank.
    if (wilds == 2)
        return pays(5);
    // Pays a line mixed from two related symbols, 0x2 with 0x8, 0x4 with 0x10 or 0x1 with 0x20, in
    // any reel order. For example 0x8, 0x8, 0x2 fits 0x4A on all reels and pays 2.
    if (allHave(m, 0x4A) || allHave(m, 0x54) || allHave(m, 0x61))
        return pays(2);
    if (wilds == 1)
        return pays(2);
    // Lines with a wild have returned by now, so only three blanks still earn anything.
    return pays(blanks == 3 ? 1 : 0);
}

// Tallies the line into overlapping groups, then takes the first award whose group is full. Wilds
// are counted into all the groups, so a count of 3 means that the line fits the group with wilds
// filling in.
linePay wibnofluxRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    // The counts of a plain symbol, by its bit: high or low, its pair, itself.
    struct counts {
        // W and Y count the wilds 0x40 and 0x80 apart, V both together. H holds 0x8, 0x10 and
        // 0x20, and L holds 0x1, 0x2 and 0x4. The pairs are P for 0x8 and 0x2, R for 0x10 and 0x4,
        // T for 0x20 and 0x1.
        int W = 0, Y = 0, V = 0, H = 0, L = 0, P = 0, R = 0, T = 0;
        int E[6] = {0, 0, 0, 0, 0, 0}; // by bit position of 0x1 .. 0x20
    } c;
    for (uint32_t s : v.sym) {
        bool wild = (s & 0xC0) != 0;
        if (s & 0x40)
            ++c.W;
        else if (s & 0x80)
            ++c.Y;
        // A wild raises every group and skips the plain tests below, which would otherwise have no
        // bit to find.
        if (wild) {
            ++c.V, ++c.H, ++c.L, ++c.P, ++c.R, ++c.T;
            for (int& e : c.E)
                ++e;
            continue;
        }
        if (s & 0x8)
            ++c.H, ++c.P, ++c.E[3];
        else if (s & 0x10)
            ++c.H, ++c.R, ++c.E[4];
        else if (s & 0x20)
            ++c.H, ++c.T, ++c.E[5];
        else if (s & 0x2)
            ++c.L, ++c.P, ++c.E[1];
        else if (s & 0x4)
            ++c.L, ++c.R, ++c.E[2];
        else if (s & 0x1)
            ++c.L, ++c.T, ++c.E[0];
    }
    const uint32_t* m = v.sym;
    // Needs three wilds of the same kind. The award is not in step with the coins: one coin gives
    // 500, two give 5000. A mix of both wilds falls through to the 400 below.
    if (c.W == 3 || c.Y == 3)
        return topAward(p == 1 ? 500 : 5000);
    // Masks with 0xC0 accept either wild and tie a symbol to its reel, while the counts ignore
    // position. Wild, 0x10, 0x20 fits 0xC8, 0xD0, 0xE0 and pays 50, but wild, 0x20, 0x10 only
    // fills H and pays 5. The narrow groups must stay ahead of the wide ones that contain them, as
    // three 0x8 also fill H and P. With two coins, wild, 0x8, 0x8 reaches E[3] == 3 and pays 2 *
    // 10 = 20.
    int32_t times = c.V == 3                                         ? 400
                    : allHave(m, 0xC2, 0xC4, 0xC1)                   ? 300
                    : c.E[1] == 3                                    ? 200
                    : c.E[2] == 3                                    ? 150
                    : c.E[0] == 3                                    ? 100
                    : (c.L == 3 || allHave(m, 0xC8, 0xD0, 0xE0))     ? 50
                    : c.E[5] == 3                                    ? 40
                    : c.E[4] == 3                                    ? 25
                    : allHave(m, 0xCA, 0xD4, 0xE1)                   ? 20
                    : c.E[3] == 3                                    ? 10
                    : (c.V == 2 || c.H == 3)                         ? 5
                    : (c.P == 3 || c.R == 3 || c.T == 3 || c.V >= 1) ? 2
                                                                     : 0;
    return pays(p * times);
}

// Unlike in wibnofluxRule, a wild is counted only in W and does not fill the other groups. The
// table therefore spells out how many wilds go with how many of a symbol.
linePay vaskoRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    // R joins 0x1 and 0x10, and N joins 0x2, 0x4, 0x8 and 0x10, so 0x10 belongs to both. The rest
    // stand for single symbols, and a blank raises nothing.
    int W = 0, S = 0, R = 0, T = 0, N = 0, K = 0, Q = 0, B = 0, A = 0;
    for (uint32_t s : v.sym) {
        if (s & 0x40)
            ++W;
        else if (s & 0x1)
            ++S, ++R;
        else if (s & 0x10)
            ++T, ++N, ++R;
        else if (s & 0x20)
            ++K;
        else if (s & 0x8)
            ++Q, ++N;
        else if (s & 0x4)
            ++B, ++N;
        else if (s & 0x2)
            ++A, ++N;
    }
    // Set by coin count and not by multiplying: three coins give 15000, where three times the
    // one-coin award would be 6000.
    if (W == 3)
        return topAward(p == 3 ? 15000 : p == 2 ? 5000 : 2000);
    // The order matters where one line meets several conditions. Wild, 0x10, 0x10 has T == 2 as
    // well as R == 2 and must get 250 before the 200 is tried; wild, 0x1, 0x10 has only R == 2 and
    // gets the 200. The pays need not fall all the way down, because a test for W == 1 and one for
    // three plain symbols can't both hold. A single wild earns nothing by itself: with two blanks
    // the result is 0, whereas one 0x20 alone pays 2.
    int32_t times = (W == 2 && S >= 1)                                     ? 1500
                    : (W == 2 && T >= 1)                                   ? 1250
                    : (W == 2 && Q >= 1)                                   ? 750
                    : (W == 2 && B >= 1)                                   ? 500
                    : (W == 1 && S == 2)                                   ? 300
                    : (W == 1 && T == 2)                                   ? 250
                    : (W == 2 && A >= 1)                                   ? 250
                    : (W == 2 && K >= 1)                                   ? 250
                    : (W == 1 && R == 2)                                   ? 200
                    : (W == 1 && Q == 2)                                   ? 150
                    : (W == 1 && B == 2)                                   ? 100
                    : S == 3                                               ? 60
                    : T == 3                                               ? 50
                    : R == 3                                               ? 40
                    : (W == 1 && A == 2)                                   ? 50
                    : (W == 1 && K == 2)                                   ? 50
                    : Q == 3                                               ? 30
                    : ((W == 1 && N == 2) || (W >= 1 && K >= 1) || W == 2) ? 25
                    : B == 3                                               ? 20
                    : (K == 3 || A == 3)                                   ? 10
                    : (N == 3 || K == 2)                                   ? 5
                    : K >= 1                                               ? 2
                                                                           : 0;
    return pays(p * times);
}

// Splits the line by its number of wilds and looks up the rest. The awards make a wild a doubler:
// three 0x2 pay 200, two with one wild 400, one with two wilds 800. A changed award has to be
// changed in all three branches to keep that ratio.
linePay gravunRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    // M gathers 0x8, 0x10 and 0x20, L gathers 0x1, 0x2 and 0x4, and K counts blanks. The other
    // letters count one symbol apiece.
    int W = 0, P = 0, M = 0, G = 0, H = 0, A = 0, L = 0, B = 0, S = 0, K = 0;
    for (uint32_t s : v.sym) {
        if (s & 0x40)
            ++W;
        else if (s & 0x8)
            ++P, ++M;
        else if (s & 0x10)
            ++G, ++M;
        else if (s & 0x20)
            ++H, ++M;
        else if (s & 0x2)
            ++A, ++L;
        else if (s & 0x4)
            ++B, ++L;
        else if (s & 0x1)
            ++S, ++L;
        else if (s & kBlank)
            ++K;
    }
    // The award doubles with each added coin, from 1000 to 2000 to 4000; a coin count outside 1 to
    // 3 gives a top award of 0.
    if (W == 3)
        return topAward(p == 1 ? 1000 : p == 2 ? 2000 : p == 3 ? 4000 : 0);
    int32_t times = 0;
    // With two wilds one reel is left, so its count is 1 or the line pays the fallback 5, as with
    // a blank. In the other branches single symbols come before the groups L and M: wild, 0x2, 0x4
    // misses A == 2 and pays 100 through L == 2, or 300 at three coins.
    if (W == 2)
        times = A == 1 ? 800 : B == 1 ? 600 : S == 1 ? 400 : H == 1 ? 160 : G == 1 ? 80 : P == 1 ? 40 : 5;
    else if (W == 1)
        times = A == 2   ? 400
                : B == 2 ? 300
                : S == 2 ? 200
                : L == 2 ? 100
                : H == 2 ? 80
                : G == 2 ? 40
                : P == 2 ? 20
                : M == 2 ? 10
                         : 2;
    else
        times = A == 3   ? 200
                : B == 3 ? 150
                : S == 3 ? 100
                : L == 3 ? 50
                : H == 3 ? 40
                : G == 3 ? 20
                : P == 3 ? 10
                : M == 3 ? 5
                : K == 3 ? 1
                         : 0;
    return pays(p * times);
}

// Fizzmort's symbols are Snorvel Tikash's, but its wild stands for each of them.
constexpr barClasses kFizzmortClasses{0x20, 0x2, 0x4, 0x8, 0x10, 0x1};

// Here the award depends on which line is judged and not on the coins, whose parameter is unnamed.
linePay fizzmortRule(const classicDesign&, const classicLine& v, int line, int32_t)
{
    barCounts c = countBars(v.sym, kFizzmortClasses);
    // Must come before the wilds are added below, since three wilds would make S equal 3 and pay
    // 200 instead of the top award.
    if (c.wild == 3)
        return topAward(line == 3 ? 10000 : line == 2 ? 2000 : 1000);
    int w = c.wild;
    // Adding the wilds to each count lets one wild serve in all the groups at once; the chain
    // below then picks the best of them.
    int A = c.low + w, B = c.middle + w, Q = c.high + w, N = c.bars + w, X = c.lowSymbol + w, S = c.top + w;
    // X reaches 2 or 1 with wilds alone, so two wilds and a blank pay 5, and one wild with two
    // blanks pays 2. X == 3 has to be tested before X == 2 and the S, Q and B awards before both,
    // as the first hit ends the search.
    return pays(S == 3               ? 200
                : Q == 3             ? 80
                : B == 3             ? 40
                : (A == 3 || X == 3) ? 10
                : (N == 3 || X == 2) ? 5
                : X == 1             ? 2
                                     : 0);
}

// The three table names come from the generator, which puts classicStrips_, classicSteer_ and
// classicSteerRows_ before the name in the data file. Renaming a table there means renaming it
// here. A strip table holds 3 * 22 = 66 nodes, and a steering table 1 + 33 + 33 + 33 = 100 rows,
// or 99 with a short fourth tier.
constexpr classicDesign kTrosk{1004,
                               1,
                               1,
                               classicStrips_troskwill,
                               classicSteer_troskwill,
                               classicSteerRows_troskwill,
                               troskwillRule,
                               0,
                               nullptr,
                               8,
                               classicPack::wubrik1,
                               false};
constexpr classicDesign kWibno{1011,
                               2,
                               1,
                               classicStrips_wibnoflux,
                               classicSteer_wibnoflux,
                               classicSteerRows_wibnoflux,
                               wibnofluxRule,
                               0,
                               nullptr,
                               9,
                               classicPack::wubrik1,
                               false};
constexpr classicDesign kVasko{1012,
                               3,
                               1,
                               classicStrips_vaskodrofel,
                               classicSteer_vaskodrofel,
                               classicSteerRows_vaskodrofel,
                               vaskoRule,
                               0,
                               nullptr,
                               8,
                               classicPack::wubrik1,
                               false};
// Differs from kVasko in its id and its pack only. Both use the same strips, steering and rule, so
// a change to any of these alters both machines.
constexpr classicDesign kVaskoDruv{9002,
                                   3,
                                   1,
                                   classicStrips_vaskodrofel,
                                   classicSteer_vaskodrofel,
                                   classicSteerRows_vaskodrofel,
                                   vaskoRule,
                                   0,
                                   nullptr,
                                   8,
                                   classicPack::druv,
                                   false};
constexpr classicDesign kGravun{1028,
                                3,
                                1,
                                classicStrips_gravun,
                                classicSteer_gravun,
                                classicSteerRows_gravun,
                                gravunRule,
                                0,
                                nullptr,
                                8,
                                classicPack::wubrik1,
                                false};
constexpr classicDesign kFizz{1044,
                              3,
                              3,
                              classicStrips_fizzmort,
                              classicSteer_fizzmort,
                              classicSteerRows_fizzmort,
                              fizzmortRule,
                              0,
                              nullptr,
                              7,
                              classicPack::wubrik1,
                              false};

// A design is handed out only if it is listed here; defining the constant is not enough.
const classicDesign* const kDesigns[] = {&kTrosk, &kWibno, &kVasko, &kVaskoDruv, &kGravun, &kFizz};

} // namespace

// Returns a pointer to a static array, so the caller has nothing to free and may keep it.
const classicDesign* const* singleDesigns(size_t& count)
{
    // Taken from the array itself, so the count follows when a design is added.
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
// One entry per rule and not per design: vaskoRule appears once although two designs use it. The
// text has to be kept equal to the function's name by hand.
constexpr classicRuleName kRuleNames[] = {
    {troskwillRule, "troskwillRule", "classicSingle"}, {wibnofluxRule, "wibnofluxRule", "classicSingle"},
    {vaskoRule, "vaskoRule", "classicSingle"},         {gravunRule, "gravunRule", "classicSingle"},
    {fizzmortRule, "fizzmortRule", "classicSingle"},
};
} // namespace

const classicRuleName* singleRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
