// Machine 7002: twenty-five lines, a pick on reels 1, 3 and 5, a free-game
// scatter and a second scatter, and fifteen free games played on the second
// strips over a table of tripled pays. Results are made ahead of play, so
// the machine's own result maker turns to free-game results as soon as it
// has made one that wins them, and the spin driver plays them off the queue.
#include <algorithm>
#include <iterator>
#include <vector>

#include "slotsRandom.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"
#include "videoData.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kPick = 0x1000;
constexpr uint32_t kFreeScatter = 0x2000;
constexpr uint32_t kSecondScatter = 0x4000;
constexpr uint32_t kDoubler = 0x8000;
constexpr int32_t kFreeGames = 15;
constexpr uint32_t kWild = 0x2;

struct plainPays {
    uint32_t symbol;
    int32_t five, four, three;
};
constexpr plainPays kPays[10] = {
    {0x4, 1000, 150, 25}, {0x8, 1000, 150, 25}, {0x10, 250, 100, 20}, {0x20, 200, 75, 15}, {0x40, 150, 75, 15},
    {0x80, 100, 50, 10},  {0x100, 75, 50, 10},  {0x200, 75, 25, 5},   {0x400, 60, 20, 5},  {0x800, 50, 15, 5},
};

// Rows with the count of reels each covers (the client's line display).
template <size_t N>
struct countedRows {
    payRow rows[N] = {};
    int32_t counts[N] = {};
    int n = 0;
    constexpr void add(uint32_t m, int k, int32_t pay)
    {
        rows[n] = X(m, k, pay);
        counts[n++] = k;
    }
    // S x k plain, then S' x k at twice the pay, for the symbols [from, to).
    constexpr void pairs(int from, int to, int k, int32_t factor)
    {
        for (int i = from; i < to; ++i) {
            int32_t p = (k == 5 ? kPays[i].five : k == 4 ? kPays[i].four : kPays[i].three) * factor;
            add(kPays[i].symbol, k, p);
            add(kPays[i].symbol | kWild, k, 2 * p);
        }
    }
};

constexpr countedRows<70> mainRows()
{
    countedRows<70> t;
    t.add(0x1, 5, 10000);
    t.add(0x1, 4, 1500);
    t.add(0x1, 3, 100);
    t.add(0x1, 2, 5);
    t.add(kWild, 5, 5000);
    t.pairs(0, 4, 5, 1);
    t.add(kWild, 4, 500);
    t.pairs(4, 10, 5, 1);
    t.pairs(0, 8, 4, 1);
    t.add(kWild, 3, 50);
    t.pairs(8, 10, 4, 1);
    t.pairs(0, 10, 3, 1);
    t.add(kWild, 2, 5);
    t.add(0x800, 2, 2);
    t.add(0x800 | kWild, 2, 4);
    return t;
}

constexpr countedRows<66> freeRows()
{
    countedRows<66> t;
    t.add(kWild, 5, 15000);
    t.pairs(0, 10, 5, 3);
    t.add(kWild, 4, 1500);
    t.pairs(0, 10, 4, 3);
    t.add(kWild, 3, 150);
    t.pairs(0, 10, 3, 3);
    t.add(kWild, 2, 15);
    t.add(0x800, 2, 6);
    t.add(0x800 | kWild, 2, 12);
    return t;
}

constexpr countedRows<70> kMain = mainRows();
constexpr countedRows<66> kFree = freeRows();
static_assert(kMain.n == 70 && kFree.n == 66);
// No row of this machine marks the top award.
constexpr lineTable kMainTable{kMain.rows, 70, -1};
constexpr lineTable kFreeTable{kFree.rows, 66, -1};

constexpr uint8_t cfpays[75] = {3,  6,  15, 4,  6,   15, 5,  6,  20, 3,  6,  20, 4,  6,  25, 5,  6,  25, 3,
                                7,  40, 4,  7,  100, 5,  7,  15, 3,  7,  15, 4,  7,  20, 5,  7,  20, 3,  8,
                                25, 4,  8,  25, 5,   8,  40, 3,  8,  50, 4,  8,  15, 5,  8,  15, 3,  10, 20,
                                4,  10, 20, 5,  10,  25, 3,  10, 25, 4,  10, 40, 5,  10, 50, 3,  10, 100};

template <size_t N>
int32_t countedPay(SpinContext& spin, const countedRows<N>& t, const lineTable& table, int line, const uint32_t* s)
{
    int row = firstMatchRow(table, s);
    if (row < 0)
        return 0;
    spin.bnsSLine[line] = t.counts[row];
    return t.rows[row].pay * spin.betpl;
}

// The pick: one value of the drawn group, its two partners shown beside it.
void pickFeature(SpinContext& spin)
{
    int i = reduceWord(spin.nFeature1, 75);
    spin.nFeature1 = i;
    const int m = cfpays[i];
    spin.compete[0] = m;
    static constexpr int kPartners[3][2] = {{1, 2}, {-1, 1}, {-1, -2}};
    spin.compete[1] = cfpays[i + kPartners[i % 3][0]];
    spin.compete[2] = cfpays[i + kPartners[i % 3][1]];
    spin.nFeature1 = m * totalBet(spin);
}

// Multiples of the total bet for five, four and three reels showing.
int32_t scatterMultiple(int reels, const int32_t (&pays)[3])
{
    return reels >= 5 ? pays[0] : reels == 4 ? pays[1] : reels == 3 ? pays[2] : 0;
}

// Each scatter pays once in either game: the free-game scatter's pay stands
// in bnsSpecial entry 0 (which both games add), the second's goes to nPay
// with a multiple of its own.
void scatterCFFGFC(SpinContext& spin, bool mainGame)
{
    spin.bnsSpecial[0] = 0;
    spin.bnsSpecial[1] = 1;
    std::fill(spin.posSpecial, spin.posSpecial + 5, -1);
    std::fill(spin.posSpecial2, spin.posSpecial2 + 5, -1);
    std::fill(spin.posSpecial3, spin.posSpecial3 + 5, -1);
    spin.nFeature2 = spin.nFeature3 = 0;
    if (mainGame) {
        if (scatterCount(scanScatter(spin, kPick, spin.posSpecial, kAllReels, scatterMatch::equal)) == 3) {
            pickFeature(spin);
            return;
        }
        std::fill(spin.posSpecial, spin.posSpecial + 5, -1);
    }
    spin.nFeature1 = 0;
    static constexpr int32_t kFreePays[2][3] = {{10, 5, 2}, {30, 15, 6}};
    static constexpr int32_t kSecondPays[2][3] = {{80, 20, 2}, {240, 60, 6}};
    const int game = mainGame ? 0 : 1;
    int reels = scatterCount(scanScatter(spin, kFreeScatter, spin.posSpecial, kAllReels, scatterMatch::equal));
    if (reels >= 3)
        spin.nFeature2 = kFreeGames;
    else
        std::fill(spin.posSpecial, spin.posSpecial + 5, -1);
    spin.bnsSpecial[0] = scatterMultiple(reels, kFreePays[game]) * totalBet(spin);
    reels = scatterCount(scanScatter(spin, kSecondScatter, spin.posSpecial3, kAllReels, scatterMatch::equal));
    if (reels >= 3)
        spin.nFeature3 = 1;
    else
        std::fill(spin.posSpecial3, spin.posSpecial3 + 5, -1);
    spin.nPay += scatterMultiple(reels, kSecondPays[game]) * totalBet(spin);
    if (!mainGame) {
        int32_t pos[kVideoReels];
        if (scanScatter(spin, kDoubler, pos, 0b00100, scatterMatch::equal)) {
            spin.posSpecial2[2] = pos[2];
            spin.bnsSpecial[1] = 2;
        }
    }
}

void PayoutMORQUIL2(SpinContext& spin, bool mainGame)
{
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    std::fill(std::begin(spin.bnsSLine), std::end(spin.bnsSLine), 0);
    if (mainGame)
        payWideLines(spin, kTwentyFiveLines, 25,
                     [&spin](int line, const uint32_t* s) { return countedPay(spin, kMain, kMainTable, line, s); });
    else
        payWideLines(spin, kTwentyFiveLines, 25,
                     [&spin](int line, const uint32_t* s) { return countedPay(spin, kFree, kFreeTable, line, s); });
    scatterCFFGFC(spin, mainGame);
}

const videoStripSet* freeStrips()
{
    const videoData* d = findVideoData(7002);
    return d ? findVideoStrips(*d, "free") : nullptr;
}

// Positions of a window that show exactly the free-game scatter.
int freeScatters(const videoStripSet& s, const tag_SLOTS_RESULT& r)
{
    int n = 0;
    for (int reel = 0; reel < s.reels && reel < kVideoReels; ++reel)
        for (int d = -1; d <= 1; ++d)
            n += stripSymbol(s, reel, r.stops[reel] + d) == kFreeScatter;
    return n;
}

// A stop of the second strips: v from 1 to the reel's total, the first
// node whose cumulative weight reaches it.
int16_t _randomPosition(slotsRandom& draws, const videoStripSet& s, int reel)
{
    const ReelNode* nodes = s.nodes + size_t(reel) * size_t(s.stride);
    const int n = s.counts[reel];
    if (n < 1 || nodes[n - 1].cumWeight < 1)
        return 0;
    const int32_t v = int32_t(draws.rand(unsigned(nodes[n - 1].cumWeight))) + 1;
    for (int i = 0; i < n; ++i)
        if (nodes[i].cumWeight >= v)
            return int16_t(i);
    return int16_t(n - 1);
}

} // namespace

mchMORQUIL2::mchMORQUIL2(const ReelNode* strips, const int32_t* steer)
    : videoMachine(*findVideoClass(7002), strips, steer)
{
}

const lineTable& mchMORQUIL2::lines()
{
    return kMainTable;
}
const lineTable& mchMORQUIL2::freeGameLines()
{
    return kFreeTable;
}
int32_t mchMORQUIL2::rowCount(bool mainGame, int row)
{
    if (row < 0)
        return 0;
    return mainGame ? (row < kMain.n ? kMain.counts[row] : 0) : (row < kFree.n ? kFree.counts[row] : 0);
}

std::unique_ptr<tag_SLOTS_RESULT> mchMORQUIL2::MakeResultItem(slotsRandom& draws, bool steer, int& c1, int& c2, int& c3,
                                                              int& spins)
{
    const videoStripSet* free = freeStrips();
    if (bonusCounter <= 0 || !free) {
        std::unique_ptr<tag_SLOTS_RESULT> r = SlotsMachine::MakeResultItem(draws, steer, c1, c2, c3, spins);
        const videoData* d = findVideoData(7002);
        const videoStripSet* main = d ? findVideoStrips(*d, "main") : nullptr;
        if (r && main && freeScatters(*main, *r) >= 3)
            bonusCounter += kFreeGames;
        return r;
    }
    auto r = std::make_unique<tag_SLOTS_RESULT>();
    for (int32_t& w : r->words)
        w = int32_t(draws.rand(0));
    for (int reel = 0; reel < free->reels && reel < kVideoReels; ++reel)
        r->stops[reel] = _randomPosition(draws, *free, reel);
    if (freeScatters(*free, *r) > 2)
        bonusCounter += kFreeGames;
    --bonusCounter;
    return r;
}

uint32_t mchMORQUIL2::resultMode() const
{
    return bonusCounter > 0 && freeStrips() ? 1 : 0;
}

void mchMORQUIL2::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    PayoutMORQUIL2(spin, true);
    spin.nPay += spin.nFeature1 + spin.bnsSpecial[0];
}

void mchMORQUIL2::CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int*)
{
    const videoStripSet* free = freeStrips();
    if (!result || !free)
        return;
    fillWindowFrom(spin, *free, *result);
    PayoutMORQUIL2(spin, false);
    spin.nPay += spin.bnsSpecial[0];
}

video1SourceTables morquil2MachineTables()
{
    static const std::vector<int32_t> kCounts[2] = {{kMain.counts, kMain.counts + kMain.n},
                                                    {kFree.counts, kFree.counts + kFree.n}};
    static const std::vector<int32_t> kPicks(std::begin(cfpays), std::end(cfpays));
    static const namedValueTable kValues[] = {{"maincounts", kCounts[0].data(), int32_t(kCounts[0].size())},
                                              {"freecounts", kCounts[1].data(), int32_t(kCounts[1].size())},
                                              {"cfpays", kPicks.data(), int32_t(kPicks.size())}};
    static constexpr namedPayTable kPaysOf[] = {{"morquil2", &kMainTable}, {"morquil2free", &kFreeTable}};
    video1SourceTables t{kPaysOf, int(std::size(kPaysOf))};
    t.ownLines = kTwentyFiveLines;
    t.ownLineCount = 25;
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
