// Double-height symbol counting machines: a double-height symbol covers a
// blank beside its own node, so a covered blank on the line counts as the
// symbol. Wunketal's bars share the doubling wild's pay table; Flornibas'
// wild counts as every symbol without multiplying.
#include "classicBars.h"
#include "classicTables.h"

namespace QV_SERVER_NS {

namespace {

// Wunketal's double-height bars hang over the blank before them: the row
// below the line names the bar the line shows.
uint32_t wunketalNormal(uint32_t on, uint32_t below)
{
    // The answer replaces whatever the line itself holds. With 0x10 below and a blank on the line
    // the result is 0x10, which kWunketalClasses counts as a middle bar; with none of the three
    // bits below, the line's own symbol stands.
    for (uint32_t bar : {0x4u, 0x10u, 0x40u})
        if (below & bar)
            return bar;
    return on;
}

// Each bar class takes two bits, and the higher one (0x4, 0x10, 0x40) is the bit wunketalNormal
// copies up from the row below, so the two must change together.
constexpr barClasses kWunketalClasses{0x100, 0x6, 0x18, 0x60, 0x80, 0x1};

linePay wunketalRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    uint32_t m[kClassicReels];
    for (int r = 0; r < kClassicReels; ++r)
        m[r] = wunketalNormal(v.sym[r], v.down[r]);
    barCounts c = countBars(m, kWunketalClasses);
    // Three wilds must leave here: barPay would index a fourth column, and its table has three.
    // Variant 3 pays 800, 1600 and 2500 for p of 1, 2 and 3; other variants pay 800 times p.
    if (c.wild == 3)
        return topAward(d.variant == 3 ? (p == 3 ? 2500 : p == 2 ? 1600 : 800) : p * 800);
    // One wild beside two middle bars leaves n at 2 and takes 50 from the second column, so p = 2
    // pays 100.
    return pays(p * barPay(c, kDoublingTimes));
}

constexpr uint32_t kFlornibasWild = 0x20, kFlornibasLow = 0x10;

// The counts overlap, since a wild adds to each of them, so their sum can pass the number of
// reels.
struct flornibasCounts {
    int wild = 0, top = 0, low = 0, bars = 0, lowBars = 0, middleBars = 0, highBars = 0;
};

flornibasCounts countFlornibas(const uint32_t* m)
{
    flornibasCounts c;
    for (int r = 0; r < kClassicReels; ++r) {
        uint32_t s = m[r];
        if (s & kFlornibasLow) {
            ++c.low;
        } else if (s & kFlornibasWild) {
            // A wild, 0x8 and 0x8 give highBars 3. A lone wild beside two blanks gives low 1,
            // which is enough for the last row in flornibasRule.
            ++c.wild, ++c.top, ++c.low, ++c.bars, ++c.lowBars, ++c.middleBars, ++c.highBars;
        } else if (s & 0xE) {
            ++c.bars;
            c.lowBars += (s & 0x2) != 0;
            c.middleBars += (s & 0x4) != 0;
            c.highBars += (s & 0x8) != 0;
        } else if (s & 0x1) {
            ++c.top;
        }
    }
    return c;
}

linePay flornibasRule(const classicDesign& d, const classicLine& v, int, int32_t p)
{
    // The low symbol hangs over the blank after it: the row above names it.
    uint32_t m[kClassicReels];
    for (int r = 0; r < kClassicReels; ++r)
        m[r] = (v.up[r] & kFlornibasLow) ? kFlornibasLow : v.sym[r];
    flornibasCounts c = countFlornibas(m);
    bool three = d.variant == 3;
    // Tested before top, because three wilds also bring top to 3. Both awards are fixed sums
    // picked by p, not multiples of it: variant 3 pays 500, 1000 or 10000 here and 200, 400 or
    // 1000 below.
    if (c.wild == 3)
        return topAward(three ? (p == 1 ? 500 : p == 2 ? 1000 : 10000) : (p == 1 ? 2000 : 5000));
    if (c.top == 3)
        return pays(three ? (p == 1 ? 200 : p == 2 ? 400 : 1000) : (p == 1 ? 200 : 500));
    // Ordered from the highest pay down, so the first row that holds is the best one. A wild, a
    // low symbol and a high bar reach low 2 and bars 2, which pays 5 times p.
    const struct {
        bool holds;
        int32_t times;
    } rows[] = {{c.highBars == 3, 40},          {c.low == 3, 25}, {c.middleBars == 3, 20}, {c.lowBars == 3, 10},
                {c.bars == 3 || c.low == 2, 5}, {c.low == 1, 2}};
    for (const auto& r : rows)
        if (r.holds)
            return pays(p * r.times);
    return {};
}

// The first picture shows no double-height symbol cut by the line.
bool wunketalStart(int, uint32_t, uint32_t, uint32_t below)
{
    // 0x54 joins 0x4, 0x10 and 0x40, so this is true exactly when wunketalNormal would take its
    // answer from the row below.
    return below & 0x54;
}
bool flornibasStart(int, uint32_t above, uint32_t, uint32_t)
{
    // The same test flornibasRule makes on the row above.
    return above & kFlornibasLow;
}

constexpr classicDesign kWunketal2{1022,
                                   2,
                                   1,
                                   classicStrips_WK2,
                                   classicSteer_wunketal2,
                                   classicSteerRows_wunketal2,
                                   wunketalRule,
                                   2,
                                   wunketalStart,
                                   10,
                                   classicPack::wubrik1,
                                   true};
constexpr classicDesign kWunketal3{1023,
                                   3,
                                   1,
                                   classicStrips_WK3,
                                   classicSteer_wunketal3,
                                   classicSteerRows_wunketal3,
                                   wunketalRule,
                                   3,
                                   wunketalStart,
                                   10,
                                   classicPack::wubrik1,
                                   true};
// Differs from kWunketal2 in id and pack alone, so a change to those strips or steering tables
// reaches both.
constexpr classicDesign kWunketalDruv{8106,
                                      2,
                                      1,
                                      classicStrips_WK2,
                                      classicSteer_wunketal2,
                                      classicSteerRows_wunketal2,
                                      wunketalRule,
                                      2,
                                      wunketalStart,
                                      10,
                                      classicPack::druv,
                                      true};
// The three Flornibas designs share one steering table, although this one runs on other strips
// than the other two.
constexpr classicDesign kFlornibas2{1024,
                                    2,
                                    1,
                                    classicStrips_FL2,
                                    classicSteer_flornibas,
                                    classicSteerRows_flornibas,
                                    flornibasRule,
                                    2,
                                    flornibasStart,
                                    7,
                                    classicPack::wubrik1,
                                    true};
constexpr classicDesign kFlornibas3{1025,
                                    3,
                                    1,
                                    classicStrips_FL3,
                                    classicSteer_flornibas,
                                    classicSteerRows_flornibas,
                                    flornibasRule,
                                    3,
                                    flornibasStart,
                                    7,
                                    classicPack::wubrik1,
                                    true};
// kFlornibas3 under another id and pack.
constexpr classicDesign kFlornibasDruv{8107,
                                       3,
                                       1,
                                       classicStrips_FL3,
                                       classicSteer_flornibas,
                                       classicSteerRows_flornibas,
                                       flornibasRule,
                                       3,
                                       flornibasStart,
                                       7,
                                       classicPack::druv,
                                       true};

// A design missing here is not handed out by doubleHeightDesigns.
const classicDesign* const kDesigns[] = {&kWunketal2,  &kWunketal3,  &kWunketalDruv,
                                         &kFlornibas2, &kFlornibas3, &kFlornibasDruv};

} // namespace

const classicDesign* const* doubleHeightDesigns(size_t& count)
{
    count = std::size(kDesigns);
    return kDesigns;
}

namespace {
constexpr classicRuleName kRuleNames[] = {
    {wunketalRule, "wunketalRule", "classicDoubleHeight"},
    {flornibasRule, "flornibasRule", "classicDoubleHeight"},
};
} // namespace

const classicRuleName* doubleHeightRuleNames(size_t& count)
{
    return ruleNameList(kRuleNames, count);
}

} // namespace QV_SERVER_NS
