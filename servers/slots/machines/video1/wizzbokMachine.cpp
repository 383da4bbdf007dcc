// Machine 7001: twenty lines over its pay rows and five small three-reel
// machines, one behind each reel, played when three or more reels show their
// symbol. A sub-game's top combination at the full bet wins that sub-game's
// meter (counted in cents, paid by the spin driver from nJackpot); below it,
// it pays like any other row. Sysop players may queue preset layouts.
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "slotsRandom.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"
#include "videoData.h"
#include "wizzbokMeters.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kSubGameSymbols = 0xF80;
constexpr int32_t kFullBet = 100;

} // namespace

const lineShape kTwentyFiveLines[25] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
    {0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}, {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1}, {0, 1, 0, 1, 0},
    {0, 2, 0, 2, 0}, {1, 0, 0, 0, 2}, {2, 0, 0, 0, 1}, {0, 0, 1, 0, 2}, {0, 0, 2, 0, 1},
    {1, 0, 1, 0, 1}, {2, 0, 2, 0, 2}, {1, 1, 2, 1, 1}, {2, 2, 1, 2, 2}, {0, 1, 2, 1, 0},
    {0, 2, 1, 2, 0}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {1, 2, 2, 2, 1}, {2, 1, 1, 1, 2},
};

namespace {

constexpr payRow kRows[] = {
    X(0x40, 5, 4000), X(0x40, 4, 1000), X(0x40, 3, 200), X(0x20, 5, 200), X(0x20, 4, 100), X(0x60, 5, 100),
    X(0x60, 4, 50),   X(0x20, 3, 40),   X(0x60, 3, 20),  X(0x8, 5, 50),   X(0x8, 4, 20),   X(0x8, 3, 10),
    X(0x10, 5, 30),   X(0x10, 4, 15),   X(0x10, 3, 5),   X(0x4, 5, 100),  X(0x2, 5, 75),   X(0x4, 4, 50),
    X(0x2, 4, 25),    X(0x1, 5, 25),    X(0x4, 3, 15),   X(0x1, 4, 15),   X(0x2, 3, 10),   X(0x7, 5, 10),
    X(0x1, 3, 5),     X(0x7, 4, 5),     X(0x7, 3, 2),
};
constexpr lineTable kTable{kRows, int(std::size(kRows)), 4000};

using subRow = wizzbokSubRow;

// Rows by rule: the full group of symbol S with base pay P and wild factor
// m is W W S, W S W, S W W at P m m, then S S W, S W S, W S S at P m, then
// S S S at P; the short group is its last four rows.
template <size_t N>
struct subTable {
    subRow rows[N] = {};
    int n = 0;
    constexpr void add(uint32_t a, uint32_t b, uint32_t c, int32_t pay) { rows[n++] = {{a, b, c}, pay}; }
    constexpr void group(uint32_t w, int32_t m, uint32_t s, int32_t p, bool full)
    {
        if (full) {
            add(w, w, s, p * m * m);
            add(w, s, w, p * m * m);
            add(s, w, w, p * m * m);
        }
        add(s, s, w, p * m);
        add(s, w, s, p * m);
        add(w, s, s, p * m);
        add(s, s, s, p);
    }
};

constexpr subTable<7> nsRows()
{
    subTable<7> t;
    const subRow rows[7] = {{{1, 1, 1}, 10},         {{2, 2, 2}, 10}, {{4, 4, 4}, 5},         {{8, 8, 8}, 4},
                            {{0x10, 0x10, 0x10}, 3}, {{7, 7, 7}, 2},  {{0x18, 0x18, 0x18}, 1}};
    for (const subRow& r : rows)
        t.add(r.mask[0], r.mask[1], r.mask[2], r.pay);
    return t;
}

constexpr subTable<10> vlRows()
{
    subTable<10> t;
    const subRow rows[10] = {{{4, 1, 4}, 50},         {{4, 4, 4}, 25},         {{8, 2, 8}, 15},
                             {{8, 8, 8}, 10},         {{0xC, 3, 0xC}, 5},      {{0xC, 0xC, 0xC}, 5},
                             {{0x10, 0x10, 0x10}, 4}, {{0x20, 0x20, 0x20}, 3}, {{0x40, 0x40, 0x40}, 2},
                             {{0x70, 0x70, 0x70}, 1}};
    for (const subRow& r : rows)
        t.add(r.mask[0], r.mask[1], r.mask[2], r.pay);
    return t;
}

constexpr subTable<48> gfRows()
{
    subTable<48> t;
    constexpr uint32_t w = 0x20;
    t.add(w, w, w, 100);
    const std::pair<uint32_t, int32_t> full[] = {{1, 25}, {2, 20}, {4, 15}, {8, 10}, {0x10, 5}};
    for (auto [s, p] : full)
        t.group(w, 2, s, p, true);
    const std::pair<uint32_t, int32_t> shortGroups[] = {{7, 3}, {0x18, 2}, {0x3F, 1}};
    for (auto [s, p] : shortGroups)
        t.group(w, 2, s, p, false);
    return t;
}

constexpr subTable<48> pfRows()
{
    subTable<48> t;
    constexpr uint32_t w = 1;
    t.add(w, w, w, 1000);
    const std::pair<uint32_t, int32_t> full[] = {{2, 20}, {4, 15}, {8, 10}, {0x10, 5}, {0x20, 4}};
    for (auto [s, p] : full)
        t.group(w, 3, s, p, true);
    const std::pair<uint32_t, int32_t> shortGroups[] = {{0xE, 3}, {0x30, 2}, {0x3F, 1}};
    for (auto [s, p] : shortGroups)
        t.group(w, 3, s, p, false);
    return t;
}

constexpr subTable<52> k9Rows()
{
    subTable<52> t;
    constexpr uint32_t w = 1;
    t.add(w, w, w, 10000);
    const std::pair<uint32_t, int32_t> full[] = {{2, 25}, {4, 15}, {8, 10}, {0x10, 5}, {0x20, 3}};
    for (auto [s, p] : full)
        t.group(w, 7, s, p, true);
    constexpr uint32_t a = 0x20, any = 0x3F;
    t.add(a, any, 1, 14);
    t.add(a, 1, any, 14);
    t.add(1, a, any, 14);
    t.add(any, a, 1, 14);
    t.add(any, 1, a, 14);
    t.add(1, any, a, 14);
    t.add(a, a, any, 2);
    t.add(a, any, a, 2);
    t.add(any, a, a, 2);
    t.add(any, any, a, 1);
    t.add(any, a, any, 1);
    t.add(a, any, any, 1);
    t.group(w, 7, 0x1C, 1, false);
    return t;
}

constexpr subTable<7> kNs = nsRows();
constexpr subTable<10> kVl = vlRows();
constexpr subTable<48> kGf = gfRows();
constexpr subTable<48> kPf = pfRows();
constexpr subTable<52> kK9 = k9Rows();
static_assert(kNs.n == 7 && kVl.n == 10 && kGf.n == 48 && kPf.n == 48 && kK9.n == 52);

struct subGame {
    const char* strips; // the strip set of the machine's data
    const subRow* rows;
    int count;
};
constexpr subGame kSubGames[kWizzbokMeters] = {
    {"ns", kNs.rows, kNs.n}, {"vl", kVl.rows, kVl.n}, {"gf", kGf.rows, kGf.n},
    {"pf", kPf.rows, kPf.n}, {"k9", kK9.rows, kK9.n},
};

// The symbol of sub-reel `reel` drawn by the value: the first node whose
// cumulative weight exceeds the value reduced by the reel's total.
uint32_t _getReelSymbolandPosition(const videoStripSet& s, int reel, int32_t value, int32_t* node)
{
    const ReelNode* r = s.nodes + size_t(reel) * size_t(s.stride);
    const int n = s.counts[reel];
    *node = 0;
    if (n < 1)
        return 0;
    const int32_t v = reduceWord(value, r[n - 1].cumWeight);
    for (int i = 0; i < n; ++i)
        if (r[i].cumWeight > v) {
            *node = i;
            return r[i].symbol;
        }
    *node = n - 1;
    return r[n - 1].symbol;
}

// A sub-game on its three drawn symbols: the pay of its first matching row
// times the total bet, -1 for its top at the full bet (the meter), 0 for none.
int32_t playSubGame(SpinContext& spin, int g)
{
    const subGame& sg = kSubGames[g];
    const int32_t* s = spin.compete + 3 * g;
    for (int i = 0; i < sg.count; ++i) {
        const subRow& row = sg.rows[i];
        if (!(uint32_t(s[0]) & row.mask[0]) || !(uint32_t(s[1]) & row.mask[1]) || !(uint32_t(s[2]) & row.mask[2]))
            continue;
        if (i == 0 && totalBet(spin) == kFullBet)
            return -1;
        if (i == 0)
            spin.posSpecial2[g] = 1;
        return row.pay * totalBet(spin);
    }
    return 0;
}

void _scatterSX(SpinContext& spin)
{
    std::fill(spin.posSpecial, spin.posSpecial + 5, -1);
    std::fill(spin.bnsSpecial, spin.bnsSpecial + 5, 0);
    spin.firstScrCnt = 0;
    const videoData* d = findVideoData(7001);
    for (int g = 0; g < kWizzbokMeters; ++g) {
        const videoStripSet* s = d ? findVideoStrips(*d, kSubGames[g].strips) : nullptr;
        for (int r = 0; r < 3; ++r) {
            int32_t node = 0;
            spin.compete[3 * g + r] = s ? int32_t(_getReelSymbolandPosition(*s, r, spin.compete[3 * g + r], &node)) : 0;
            spin.lineflag[3 * g + r] = node;
        }
    }
    int32_t shown[kVideoReels];
    int reels = scanScatter(spin, kSubGameSymbols, shown);
    for (int k = 0; k < kVideoReels; ++k) {
        if (!(reels & (1 << k)))
            continue;
        spin.posSpecial[k] = shown[k];
        ++spin.firstScrCnt;
        spin.bnsSpecial[k] = playSubGame(spin, k);
    }
    // Two or fewer: the sub-games were drawn for the show but pay nothing.
    if (spin.firstScrCnt <= 2) {
        std::fill(spin.bnsSpecial, spin.bnsSpecial + 5, 0);
        std::fill(spin.posSpecial2, spin.posSpecial2 + 5, -1);
    }
}

struct preset {
    int16_t stops[5];
};
constexpr preset kPresets[7] = {
    {{18, 37, 27, 34, 12}}, {{25, 37, 27, 27, 13}}, {{2, 10, 27, 27, 24}},  {{13, 22, 17, 44, 10}},
    {{19, 22, 17, 44, 10}}, {{13, 18, 24, 44, 10}}, {{13, 22, 17, 44, 10}},
};
constexpr int32_t kTopWords[15] = {60, 75, 75, 65, 60, 68, 85, 85, 58, 220, 100, 82, 95, 40, 152};

} // namespace

mchWIZZBOK::mchWIZZBOK(const ReelNode* strips, const int32_t* steer)
    : videoMachine(*findVideoClass(7001), strips, steer)
{
}

mchWIZZBOK::~mchWIZZBOK()
{
    saveWizzbokMeters();
}

const lineTable& mchWIZZBOK::lines()
{
    return kTable;
}

const wizzbokSubRow* mchWIZZBOK::subGame(int game, int& count)
{
    count = game >= 0 && game < kWizzbokMeters ? kSubGames[game].count : 0;
    return count ? kSubGames[game].rows : nullptr;
}

void mchWIZZBOK::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    for (int i = 0; i < 15; ++i)
        spin.compete[i] = result.words[i];
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    // A top below the full bet marks its sub-game for this spin only.
    std::fill(spin.posSpecial2, spin.posSpecial2 + 5, -1);
    payWideLines(spin, kTwentyFiveLines, videoInfo().lines,
                 [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kTable, s, spin.betpl); });
    _scatterSX(spin);
    int hit = 0;
    for (int k = 0; k < kVideoReels; ++k) {
        if (spin.bnsSpecial[k] == -1)
            hit |= 1 << k;
        else
            spin.nPay += spin.bnsSpecial[k];
    }
    if (hit)
        spin.nJackpot = payWizzbokMeters(hit);
}

std::unique_ptr<tag_SLOTS_RESULT> mchWIZZBOK::ChangeConfiguration(int n)
{
    auto r = std::make_unique<tag_SLOTS_RESULT>();
    for (int32_t& w : r->words)
        w = int32_t(slotsRand(0));
    if (n >= 3 && n <= 9) {
        std::copy(kPresets[n - 3].stops, kPresets[n - 3].stops + 5, r->stops);
        if (n == 9)
            std::copy(kTopWords, kTopWords + 15, r->words);
    }
    return r;
}

video1SourceTables wizzbokMachineTables()
{
    // The sub-games' rows, in reel order: three masks and the pay a row.
    static const std::array<std::vector<int32_t>, kWizzbokMeters> kSubRows = [] {
        std::array<std::vector<int32_t>, kWizzbokMeters> v;
        for (int g = 0; g < kWizzbokMeters; ++g)
            for (int i = 0; i < kSubGames[g].count; ++i) {
                const subRow& r = kSubGames[g].rows[i];
                v[g].insert(v[g].end(), {int32_t(r.mask[0]), int32_t(r.mask[1]), int32_t(r.mask[2]), r.pay});
            }
        return v;
    }();
    static const namedValueTable kValues[kWizzbokMeters] = {
        {"subns", kSubRows[0].data(), int32_t(kSubRows[0].size())},
        {"subvl", kSubRows[1].data(), int32_t(kSubRows[1].size())},
        {"subgf", kSubRows[2].data(), int32_t(kSubRows[2].size())},
        {"subpf", kSubRows[3].data(), int32_t(kSubRows[3].size())},
        {"subk9", kSubRows[4].data(), int32_t(kSubRows[4].size())},
    };
    static constexpr namedPayTable kPays[] = {{"wizzbok", &kTable}};
    video1SourceTables t{kPays, int(std::size(kPays))};
    t.ownLines = kTwentyFiveLines;
    t.ownLineCount = int(std::size(kTwentyFiveLines));
    t.values = kValues;
    t.valueCount = kWizzbokMeters;
    return t;
}

} // namespace QV_SERVER_NS
