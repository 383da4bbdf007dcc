// Multi-line wild-multiplier machines: one coin a line, every played line
// counted on its own with the wild rules of the one-line bar machines; the
// top award grows with the line that carries the three wilds.
#include "classicMachine.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Pay of a line by the counts beside w wilds; 0 marks a row not tested.
struct lineTable {
    int32_t times[6][3];
    int32_t top[6]; // by line, index 0 for lines without an award of their own
};

constexpr lineTable kFiveLine{{{80, 160, 320}, {40, 80, 160}, {25, 50, 100}, {10, 20, 40}, {5, 10, 0}, {2, 0, 0}},
                              {800, 800, 1600, 2400, 3200, 5000}};
// One wild multiplies by four, two by sixteen.
constexpr lineTable kThreeLine{{{60, 240, 960}, {30, 120, 480}, {20, 80, 320}, {10, 40, 160}, {5, 20, 0}, {2, 0, 0}},
                               {1000, 1000, 2000, 5000, 1000, 1000}};

linePay wildLineRule(const classicDesign& d, const classicLine& v, int line, int32_t)
{
    const lineTable& t = d.variant == 5 ? kFiveLine : kThreeLine;
    int w = 0, low = 0, middle = 0, high = 0, bars = 0, lowSymbol = 0, top = 0;
    for (uint32_t s : v.sym) {
        if (s & 0x20)
            ++w;
        else if (s & 0x2)
            ++low, ++bars;
        else if (s & 0x4)
            ++middle, ++bars;
        else if (s & 0x8)
            ++high, ++bars;
        else if (s & 0x10)
            ++lowSymbol;
        else if (s & 0x1)
            ++top;
    }
    if (w == 3)
        return topAward(t.top[line >= 1 && line <= 5 ? line : 0]);
    int n = 3 - w;
    const bool holds[6] = {
        top == n, high == n, middle == n, low == n || lowSymbol == n, bars == n || lowSymbol == n - 1, lowSymbol == 1};
    for (int k = 0; k < 6; ++k)
        if (t.times[k][w] != 0 && holds[k])
            return pays(t.times[k][w]);
    return {};
}

constexpr classicDesign kVasko5{1047,
                                5,
                                5,
                                classicStrips_GV5,
                                classicSteer_grundelvasko5,
                                classicSteerRows_grundelvasko5,
                                wildLineRule,
                                5,
                                nullptr,
                                7,
                                classicPack::wubrik1,
                                true};
constexpr classicDesign kVasko5Druv{9003,
                                    5,
                                    5,
                                    classicStrips_GV5,
                                    classicSteer_grundelvasko5,
                                    classicSteerRows_grundelvasko5,
                                    wildLineRule,
                                    5,
                                    nullptr,
                                    7,
                                    classicPack::druv,
                                    true};
constexpr classicDesign kVaska3{1043,
                                3,
                                3,
                                classicStrips_GG3,
                                classicSteer_grugruvaska3,
                                classicSteerRows_grugruvaska3,
                                wildLineRule,
                                3,
                                nullptr,
                                7,
                                classicPack::wubrik1,
                                true};

const classicDesign* const kDesigns[] = {&kVasko5, &kVasko5Druv, &kVaska3};

} // namespace

const classicDesign* const* multiLineDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
constexpr classicRuleName kRuleNames[] = {
    {wildLineRule, "wildLineRule", "classicMultiLine"},
};
} // namespace

const classicRuleName* multiLineRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
