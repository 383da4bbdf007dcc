// Machine 7003: four reels and twenty-five lines of its own, a pick on a
// line of four pick symbols, token symbols whose values are shown to the
// client, and a second strip set the client switches in and out. A result
// marked as a respin (words 18 and 19 both 2) plays the second strips over a
// tenfold table; the spin driver gives its bet back.
#include <algorithm>
#include <iterator>
#include <vector>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"
#include "videoData.h"

namespace QV_SERVER_NS {

namespace {

constexpr int kReels = 4;
constexpr uint32_t kWild = 0x1;
constexpr uint32_t kPick = 0x400;
constexpr int32_t kPickRow = -1; // the pay of the pick row
constexpr int kLines = 25;
constexpr int kStripSets = 2;

struct prudoRow {
    uint32_t mask[kReels];
    int32_t pay;
    int32_t count; // reels the combination covers, for the client's line display
};

// Filled at compile time: add() appends rows in match order and n counts those in use. A row
// beyond N fails the build.
template <size_t N>
struct prudoRows {
    prudoRow rows[N] = {};
    int n = 0;
    // S on the first k reels, anything after.
    constexpr void add(uint32_t m, int k, int32_t pay)
    {
        // All-ones masks let the reels after the first k show any nonzero symbol; a zero cell
        // still fails the row.
        prudoRow r{{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, pay, k};
        for (int i = 0; i < k; ++i)
            r.mask[i] = m;
        rows[n++] = r;
    }
};

struct plainRow {
    uint32_t m;
    int k;
    int32_t pay;
};
// The order decides the pay, since firstRow stops at the first match. Wild, wild, wild, 0x8 meets
// three wilds (200) before four of 0x8 | kWild (150) and pays 200. The 0x2 rows leave out kWild,
// so a wild doesn't complete them.
constexpr plainRow kPlain[] = {
    {0x2, 4, 750},          {0x2, 3, 50},          {0x2, 2, 3},           {kWild, 4, 5000},
    {0x4 | kWild, 4, 500},  {kWild, 3, 200},       {0x8 | kWild, 4, 150}, {0x10 | kWild, 4, 150},
    {0x20 | kWild, 4, 75},  {0x40 | kWild, 4, 60}, {0x80 | kWild, 4, 50}, {0x4 | kWild, 3, 40},
    {0x100 | kWild, 4, 35}, {0x8 | kWild, 3, 30},  {0x10 | kWild, 3, 30}, {0x20 | kWild, 3, 25},
    {0x200 | kWild, 4, 25}, {0x40 | kWild, 3, 20}, {0x80 | kWild, 3, 15}, {0x100 | kWild, 3, 10},
    {0x200 | kWild, 3, 5},  {kWild, 2, 3},         {0x4 | kWild, 2, 2},
};

constexpr prudoRows<24> mainRows()
{
    prudoRows<24> t;
    for (const plainRow& r : kPlain)
        t.add(r.m, r.k, r.pay);
    t.add(kPick, 4, kPickRow);
    return t;
}

// The first 21 rows at ten times the pay, then 4' x2; no 1 x2, no pick.
constexpr prudoRows<22> respinRows()
{
    // A line that opens with two wilds and matches nothing longer ends on the last row and gets
    // 20, because 0x4 | kWild also accepts wilds.
    prudoRows<22> t;
    for (int i = 0; i < 21; ++i)
        t.add(kPlain[i].m, kPlain[i].k, 10 * kPlain[i].pay);
    t.add(0x4 | kWild, 2, 20);
    return t;
}

constexpr prudoRows<24> payt = mainRows();
constexpr prudoRows<22> respinpayt = respinRows();
static_assert(payt.n == 24 && respinpayt.n == 22);

constexpr int8_t lineconfig[kLines][kReels] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
                                               {0, 1, 0, 1}, {0, 2, 0, 2}, {1, 0, 0, 2}, {2, 0, 0, 1}, {1, 0, 1, 0},
                                               {2, 0, 2, 0}, {0, 1, 0, 2}, {0, 2, 0, 1}, {1, 1, 0, 2}, {2, 2, 0, 1},
                                               {0, 0, 2, 2}, {0, 0, 1, 1}, {2, 0, 2, 2}, {1, 0, 1, 1}, {0, 1, 1, 0},
                                               {0, 2, 2, 0}, {1, 0, 2, 0}, {2, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 2, 2}};

// Ten groups of four pays. One index below 40 gives both the pay and its group, i / 4.
constexpr int16_t sbpays[40] = {10, 20, 45, 500, 15, 25, 45, 200, 15, 25, 35, 150, 25, 35, 50, 300, 25, 45, 60, 250,
                                25, 40, 75, 200, 20, 35, 65, 175, 10, 20, 50, 125, 10, 20, 75, 100, 10, 20, 40, 110};

template <size_t N>
const prudoRow* firstRow(const prudoRows<N>& t, const uint32_t* s)
{
    for (int i = 0; i < t.n; ++i) {
        const prudoRow& r = t.rows[i];
        if ((s[0] & r.mask[0]) && (s[1] & r.mask[1]) && (s[2] & r.mask[2]) && (s[3] & r.mask[3]))
            return &r;
    }
    return nullptr;
}

// The pick: value i of the drawn group; the group shown with the pick first.
int32_t pickLine(SpinContext& spin, int line, int32_t bet)
{
    spin.bnsSLine[line] = 4;
    // The word has to be read before the loop overwrites compete. If it reduces to 6, g is 1, the
    // group is 15, 25, 45, 200, and the swap of entries 0 and 2 leaves 45, 25, 15, 200, each times
    // the bet.
    const int i = reduceWord(spin.compete[0], 40);
    const int g = i / 4;
    for (int k = 0; k < 4; ++k)
        spin.compete[k] = sbpays[4 * g + k] * bet;
    // After the swap compete[0] equals the returned pay; payout() relies on that when it adds the
    // pick to the win.
    std::swap(spin.compete[0], spin.compete[i - 4 * g]);
    spin.nFeature1 = 1;
    return sbpays[i] * bet;
}

int32_t PayoutPrudoPerLine(SpinContext& spin, const uint32_t* s, int32_t bet, int line)
{
    // Cleared for each line, so that PayoutPRUDO can read it after the call as the sign that this
    // very line was a pick.
    spin.nFeature1 = 0;
    const prudoRow* r = firstRow(payt, s);
    if (!r)
        return 0;
    if (r->pay == kPickRow)
        return pickLine(spin, line, bet);
    spin.bnsSLine[line] = r->count;
    return r->pay * bet;
}

int32_t PayoutPrudorespinPerLine(SpinContext& spin, const uint32_t* s, int32_t bet, int line)
{
    spin.nFeature1 = 0;
    const prudoRow* r = firstRow(respinpayt, s);
    if (!r)
        return 0;
    spin.bnsSLine[line] = r->count;
    return r->pay * bet;
}

// Tokens anywhere in the window: their values times the total bet, shown
// per reel; nothing of them is paid.
void scatterS1S2S5(SpinContext& spin)
{
    int32_t count = 0;
    for (int r = 0; r < kReels; ++r)
        for (int row = 0; row < kVideoRows; ++row) {
            const uint32_t s = uint32_t(spin.RR[row * kVideoReels + r]);
            const int32_t v = s == 0x800 ? 1 : s == 0x1000 ? 2 : s == 0x2000 ? 5 : 0;
            if (!v)
                continue;
            // With a total bet of 50, 0x800 on one reel and 0x2000 on another make count 6 and
            // nFeature2 300, shown as 50 and 250. Two tokens on one reel both count, while the
            // position and value kept are those of the later row.
            count += v;
            spin.posSpecial2[r] = row;
            spin.bnsSpecial[r] = v * totalBet(spin);
        }
    spin.nFeature2 = count * totalBet(spin);
}

// Clears nPay and the display fields first, so nothing of an earlier spin carries over, but leaves
// compete alone because the pick's word is waiting in it.
void PayoutPRUDO(SpinContext& spin, bool mainTable)
{
    spin.nPay = 0;
    spin.bHighestPay = 0;
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    spin.nFeature1 = 0;
    std::fill(spin.posSpecial, spin.posSpecial + 5, -1);
    std::fill(spin.posSpecial2, spin.posSpecial2 + 5, -1);
    std::fill(spin.bnsSpecial, spin.bnsSpecial + kReels, 0);
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    std::fill(std::begin(spin.bnsSLine), std::end(spin.bnsSLine), 0);
    std::fill(std::begin(spin.g_linewon), std::end(spin.g_linewon), 0);
    const int n = wideLinesToPlay(spin, kLines);
    for (int line = 0; line < n; ++line) {
        uint32_t s[kReels];
        for (int r = 0; r < kReels; ++r)
            s[r] = uint32_t(spin.RR[lineconfig[line][r] * kVideoReels + r]);
        const int32_t pay = mainTable ? PayoutPrudoPerLine(spin, s, spin.betpl, line)
                                      : PayoutPrudorespinPerLine(spin, s, spin.betpl, line);
        spin.onScrItem[line] = pay;
        if (spin.nFeature1) {
            // The pick is paid once, by the spin, not by the line.
            spin.linewithJP = line;
            for (int r = 0; r < kReels; ++r)
                spin.posSpecial[r] = lineconfig[line][r];
        } else {
            spin.nPay += pay;
        }
    }
    // By now nFeature1 reflects only the last line played, so it is rebuilt from linewithJP, which
    // remembers a pick on an earlier line.
    spin.nFeature1 = spin.linewithJP != -1 ? 1 : 0;
    if (mainTable)
        scatterS1S2S5(spin);
    else
        spin.nFeature2 = 0; // a respin shows no tokens
}

const videoStripSet* stripSet(int set)
{
    static constexpr const char* kNames[kStripSets] = {"main", "respin"};
    const videoData* d = findVideoData(7003);
    return d && set >= 0 && set < kStripSets ? findVideoStrips(*d, kNames[set]) : nullptr;
}

} // namespace

mchPRUDO::mchPRUDO(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(7003), strips, steer) {}

tag_SLOTS_MACHINEINFO* mchPRUDO::getMachineInfo(unsigned long)
{
    // The client is only ever shown the main strips, whichever set plays.
    const ReelNode* strips = reelStrips;
    const int32_t* counts = reelNodeCounts;
    const int32_t capacity = reelCapacity;
    // The main set is in place only for the call below. Without the restore after it, resultMode()
    // would report 0 while the second strips play.
    ReloadReelStrip(0);
    tag_SLOTS_MACHINEINFO* info = video1MachineInfo(*this);
    reelStrips = strips;
    reelNodeCounts = counts;
    reelCapacity = capacity;
    return info;
}

// An unknown set leaves the current strips in place. The three fields describe one set and have to
// change together.
void mchPRUDO::ReloadReelStrip(int set)
{
    const videoStripSet* s = stripSet(set);
    if (!s)
        return;
    reelStrips = s->nodes;
    reelNodeCounts = s->counts;
    reelCapacity = s->stride;
}

// The set isn't stored but found by comparing strip pointers. Strips that belong to neither set
// count as 0, like the main ones.
uint32_t mchPRUDO::resultMode() const
{
    for (int set = 1; set < kStripSets; ++set)
        if (const videoStripSet* s = stripSet(set); s && s->nodes == reelStrips)
            return uint32_t(set);
    return 0;
}

// The pay for a bet of one, without touching the spin. The pick counts as 0 because its amount
// depends on a drawn word, not on the line.
int32_t mchPRUDO::linePay(SpinContext&, const uint32_t* s)
{
    const prudoRow* r = firstRow(payt, s);
    return r && r->pay != kPickRow ? r->pay : 0;
}

int32_t mchPRUDO::respinLinePay(const uint32_t* s)
{
    const prudoRow* r = firstRow(respinpayt, s);
    return r ? r->pay : 0;
}

void mchPRUDO::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    if (result.words[18] == 2 && result.words[19] == 2) {
        if (const videoStripSet* s = stripSet(1))
            fillWindowFrom(spin, *s, result);
        PayoutPRUDO(spin, false);
        return;
    }
    spin.compete[0] = result.words[0];
    PayoutPRUDO(spin, true);
    // Only after a pick does compete[0] hold a pay; otherwise it is still the raw word, and the
    // test keeps that out of the win.
    if (spin.nFeature1)
        spin.nPay += spin.compete[0];
}

namespace {

// Rows of four masks, the pay and the reels covered.
template <size_t N>
std::vector<int32_t> prudoValues(const prudoRows<N>& t)
{
    // Six numbers a row, 144 for the main table and 132 for the respin one. An all-ones mask goes
    // out as -1, as does the pay of the pick row.
    std::vector<int32_t> v;
    for (int i = 0; i < t.n; ++i) {
        for (uint32_t m : t.rows[i].mask)
            v.push_back(int32_t(m));
        v.insert(v.end(), {t.rows[i].pay, t.rows[i].count});
    }
    return v;
}

} // namespace

video1SourceTables prudoMachineTables()
{
    // Static, because kValues keeps raw pointers into these lists and the caller uses them after
    // this function has returned.
    static const std::vector<int32_t> kLists[4] = {prudoValues(payt),
                                                   prudoValues(respinpayt),
                                                   {&lineconfig[0][0], &lineconfig[0][0] + kLines * kReels},
                                                   {std::begin(sbpays), std::end(sbpays)}};
    static const namedValueTable kValues[] = {{"payt", kLists[0].data(), int32_t(kLists[0].size())},
                                              {"respinpayt", kLists[1].data(), int32_t(kLists[1].size())},
                                              {"lineconfig", kLists[2].data(), int32_t(kLists[2].size())},
                                              {"sbpays", kLists[3].data(), int32_t(kLists[3].size())}};
    video1SourceTables t;
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
