// Multiplying-wild bar machines on one to nine lines: Peska Vasko's wild
// multiplies a line by three (two wilds by nine), Peska Peska Vasko's by
// nine (two by eighty-one) beside a low symbol that pays alone. Three wilds
// are the top award, on multi-line machines by the line they stand on.
#include "classicBars.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Values a line of bars and wilds for the Peska Vasko family, and lists the machines that pay by
// these rules. Each rule asks vaskoValue or peskaValue for a value per coin; these count the
// line's symbols by class and look the counts up in a table of pays. Three wilds come back as -1,
// which the rule must catch before it multiplies, and the top award is then chosen by bet or by
// line. Each machine entry ties an id to its strips, steering tables and rule, and the two
// functions outside the unnamed namespaces hand out the machines and the rule names.
constexpr barClasses kVaskoClasses{0x10, 0x2, 0x4, 0x8, 0, 0x1};
// Columns stand for no, one and two wilds, so the first row grows threefold each step: 100, 300,
// 900. Where the lookup ends in 0, vaskoValue may still pay for the wilds themselves.
constexpr barTable kVaskoTimes = {{100, 300, 900}, {40, 120, 360}, {20, 60, 180}, {10, 30, 90}, {5, 15, 0}, {0, 0, 0}};
constexpr barClasses kPeskaClasses{0x20, 0x2, 0x4, 0x8, 0x10, 0x1};
// Each wild is a factor of nine here, as in 60, 540, 4860. A zero in this table is final, since
// peskaValue adds nothing for wilds that complete no row.
constexpr barTable kPeskaTimes = {{60, 540, 4860}, {40, 360, 3240}, {20, 180, 1620},
                                  {10, 90, 810},   {5, 45, 0},      {2, 0, 0}};

// A line's value per coin, or -1 for three wilds. When no row holds, a wild
// or two still pay on Peska Vasko (`loneWild` for one, 10 for two).
int32_t vaskoValue(const classicLine& v, int32_t loneWild)
{
    barCounts c = countBars(v.sym, kVaskoClasses);
    // Three wilds have no column in the table, so they leave before the lookup. The table holds no
    // negative value, which keeps -1 free as the mark.
    if (c.wild == 3)
        return -1;
    int32_t pay = barPay(c, kVaskoTimes);
    // A row that pays goes before the pay for bare wilds. Two wilds that complete no row are worth
    // 10 a coin, so a bet of two coins wins 20.
    return pay ? pay : c.wild == 2 ? 10 : c.wild == 1 ? loneWild : 0;
}

int32_t peskaValue(const classicLine& v)
{
    barCounts c = countBars(v.sym, kPeskaClasses);
    return c.wild == 3 ? -1 : barPay(c, kPeskaTimes);
}

linePay vaskoRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    int32_t value = vaskoValue(v, 2);
    // The top award does not grow evenly with the bet: one coin gives 1000, two give 2500, any
    // other bet 0. The other wins do, so a lone wild at two coins pays 2 * 2 = 4.
    if (value < 0)
        return topAward(p == 1 ? 1000 : p == 2 ? 2500 : 0);
    return pays(p * value);
}

// The five-line machine's fifth line pays 6000, not 5000.
constexpr int32_t kFiveLineTops[5] = {1000, 2000, 3000, 4000, 6000};

// The bet is ignored: a line pays its value once, and the line number matters for three wilds
// alone.
linePay vaskoLinesRule(const classicDesign& d, const classicLine& v, int line, int32_t)
{
    bool nine = d.variant == 9;
    // A lone wild is worth nothing on the nine-line variant and 2 on the other; two wilds without
    // a row give 10 on both.
    int32_t value = vaskoValue(v, nine ? 0 : 2);
    if (value >= 0)
        return pays(value);
    if (nine)
        return topAward(line == 9 ? 5000 : 2000);
    return topAward(kFiveLineTops[line >= 1 && line <= 5 ? line - 1 : 0]);
}

linePay peskaRule(const classicDesign&, const classicLine& v, int, int32_t p)
{
    int32_t value = peskaValue(v);
    // The sign is tested first, because -1 times the bet would otherwise become a negative pay.
    // Three coins make the top award 15000.
    return value < 0 ? topAward(p * 5000) : pays(p * value);
}

linePay peskaLinesRule(const classicDesign&, const classicLine& v, int line, int32_t)
{
    int32_t value = peskaValue(v);
    return value < 0 ? topAward(line * 5000) : pays(value);
}

// The eighth value is the variant. vaskoRule does not read it, but vaskoLinesRule compares it with
// 9 to choose its pays.
constexpr classicDesign kVasko{1039,
                               2,
                               1,
                               classicStrips_PV1,
                               classicSteer_peskavasko,
                               classicSteerRows_peskavasko,
                               vaskoRule,
                               2,
                               nullptr,
                               6,
                               classicPack::wubrik1,
                               true};
// Differs from kVasko in id and pack alone, so a change to strips or rule must be made in both to
// keep the two alike.
constexpr classicDesign kVaskoDruv{9005,
                                   2,
                                   1,
                                   classicStrips_PV1,
                                   classicSteer_peskavasko,
                                   classicSteerRows_peskavasko,
                                   vaskoRule,
                                   2,
                                   nullptr,
                                   6,
                                   classicPack::druv,
                                   true};
constexpr classicDesign kVasko5{1049,
                                5,
                                5,
                                classicStrips_PV5,
                                classicSteer_peskavasko5,
                                classicSteerRows_peskavasko5,
                                vaskoLinesRule,
                                5,
                                nullptr,
                                6,
                                classicPack::wubrik1,
                                true};
constexpr classicDesign kVasko9{1050,
                                9,
                                9,
                                classicStrips_PV9,
                                classicSteer_peskavasko9,
                                classicSteerRows_peskavasko9,
                                vaskoLinesRule,
                                9,
                                nullptr,
                                6,
                                classicPack::wubrik1,
                                true};
// The same pairing with kVasko9: id and pack differ, the rest must be kept in step by hand.
constexpr classicDesign kVasko9Druv{8109,
                                    9,
                                    9,
                                    classicStrips_PV9,
                                    classicSteer_peskavasko9,
                                    classicSteerRows_peskavasko9,
                                    vaskoLinesRule,
                                    9,
                                    nullptr,
                                    6,
                                    classicPack::druv,
                                    true};
constexpr classicDesign kPeska{1040,
                               3,
                               1,
                               classicStrips_PP3,
                               classicSteer_peskapeska,
                               classicSteerRows_peskapeska,
                               peskaRule,
                               3,
                               nullptr,
                               7,
                               classicPack::wubrik1,
                               true};
constexpr classicDesign kPeska3{1046,
                                3,
                                3,
                                classicStrips_PP3L,
                                classicSteer_peskapeska3,
                                classicSteerRows_peskapeska3,
                                peskaLinesRule,
                                3,
                                nullptr,
                                7,
                                classicPack::wubrik1,
                                true};

// A machine defined above but left out of this list is not handed out by multiplyingWildDesigns.
const classicDesign* const kDesigns[] = {&kVasko, &kVaskoDruv, &kVasko5, &kVasko9, &kVasko9Druv, &kPeska, &kPeska3};

} // namespace

const classicDesign* const* multiplyingWildDesigns(size_t& count)
{
    // The list has static storage, so the caller may keep the pointer but must not free it; its
    // length travels separately through count.
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
// The rules have internal linkage, so a table that takes their addresses has to stand in this same
// file.
constexpr classicRuleName kRuleNames[] = {
    {vaskoRule, "vaskoRule", "classicMultiplyingWild"},
    {vaskoLinesRule, "vaskoLinesRule", "classicMultiplyingWild"},
    {peskaRule, "peskaRule", "classicMultiplyingWild"},
    {peskaLinesRule, "peskaLinesRule", "classicMultiplyingWild"},
};
} // namespace

const classicRuleName* multiplyingWildRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
