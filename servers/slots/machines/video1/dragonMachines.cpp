// 3013 and 3016: pay rows in groups of six (five, four from either end,
// three from the left, middle and right) and one feature: a scatter on all
// five reels draws three prizes from the machine's authored table, four or
// three adjacent pay a multiple of the total bet.
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"
#include "videoData.h"

namespace QV_SERVER_NS {

namespace {

struct group {
    uint32_t mask;
    int32_t five, four, three;
};

// A block of masks shares its pays: their fives first, then each mask's two
// fours, then each mask's three threes. A lone mask is a block of one.
template <size_t N>
struct sixRowTable {
    payRow rows[N];
    int n = 0;
    constexpr void block(const group* g, int count)
    {
        for (int i = 0; i < count; ++i)
            rows[n++] = spanRow(g[i].mask, 0, 5, g[i].five);
        for (int i = 0; i < count; ++i) {
            rows[n++] = spanRow(g[i].mask, 0, 4, g[i].four);
            rows[n++] = spanRow(g[i].mask, 1, 4, g[i].four);
        }
        for (int i = 0; i < count; ++i)
            for (int first = 0; first < 3; ++first)
                rows[n++] = spanRow(g[i].mask, first, 3, g[i].three);
    }
};

constexpr group kDragonGroups[] = {
    {0x40, 25000, 5000, 250}, {0x80, 15000, 1000, 100}, {0x200, 5000, 250, 50}, {0x440, 250, 100, 50},
    {0x42, 250, 100, 50},     {0x2040, 250, 100, 50},   {0xA0, 100, 25, 10},    {0x90, 100, 25, 10},
    {0x88, 100, 25, 10},      {0x201, 25, 10, 5},       {0x1200, 25, 10, 5},    {0xA00, 25, 10, 5},
    {0x4, 25, 10, 5},
};

constexpr sixRowTable<78> dragonRows()
{
    sixRowTable<78> t{};
    for (const group& g : kDragonGroups)
        t.block(&g, 1);
    return t;
}

constexpr group kZunkothSingle[] = {
    {0x2000, 5000, 1000, 250}, {0x1000, 5000, 500, 100}, {0x800, 5000, 250, 50}, {0x2, 25, 10, 5}};
constexpr group kZunkothBlocks[3][3] = {
    {{0x2400, 250, 100, 50}, {0x2200, 250, 100, 50}, {0x2100, 250, 100, 50}},
    {{0x1080, 100, 25, 10}, {0x1040, 100, 25, 10}, {0x1020, 100, 25, 10}},
    {{0x810, 25, 10, 5}, {0x808, 25, 10, 5}, {0x804, 25, 10, 5}},
};

constexpr sixRowTable<78> zunkothRows()
{
    sixRowTable<78> t{};
    for (int i = 0; i < 3; ++i) {
        t.block(&kZunkothSingle[i], 1);
        t.block(kZunkothBlocks[i], 3);
    }
    t.block(&kZunkothSingle[3], 1);
    return t;
}

constexpr sixRowTable<78> kDragonRows = dragonRows();
constexpr sixRowTable<78> kZunkothRows = zunkothRows();
static_assert(kDragonRows.n == 78 && kZunkothRows.n == 78);
constexpr lineTable kDragon{kDragonRows.rows, 78, 25000};
constexpr lineTable kZunkoth{kZunkothRows.rows, 78, 5000};

// Five scatters draw three prizes; four or three adjacent pay 5 or 2 times
// the total bet; the feature word is spent either way.
void scatterFeature(SpinContext& spin, uint32_t id, uint32_t mask, const char* tableName)
{
    int run = adjacentRun(scanScatter(spin, mask, spin.posSpecial), false);
    if (run != 5) {
        spin.nPay += (run == 4 ? 5 : run == 3 ? 2 : 0) * totalBet(spin);
        spin.nFeature1 = 0;
        return;
    }
    const videoTable& t = videoTableOf(id, tableName);
    if (t.rows < 1 || t.width < 4) {
        spin.nFeature1 = 0;
        return;
    }
    const int16_t* row = weightedDraw(spin.nFeature1, t.values, t.rows, t.width, 10000);
    spin.nFeature1 = 0;
    for (int i = 0; i < 3; ++i) {
        spin.onScrItem[i] = row[1 + i] * totalBet(spin);
        spin.nFeature1 += spin.onScrItem[i];
    }
}

} // namespace

mchGRUNTMB::mchGRUNTMB(const ReelNode* strips, const int32_t* steer)
    : videoMachine(*findVideoClass(3013), strips, steer)
{
}
const lineTable& mchGRUNTMB::lines()
{
    return kDragon;
}

void mchGRUNTMB::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kDragon, s, spin.betpl); });
    scatterFeature(spin, 3013, 0x100, "dragonfprobt");
    spin.nPay += spin.nFeature1;
}

mchZUNKOTH::mchZUNKOTH(const ReelNode* strips, const int32_t* steer)
    : videoMachine(*findVideoClass(3016), strips, steer)
{
}
const lineTable& mchZUNKOTH::lines()
{
    return kZunkoth;
}

void mchZUNKOTH::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    payVideoLines(spin, kLineSetB, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kZunkoth, s, spin.betpl); });
    scatterFeature(spin, 3016, 0x1, "zunkothfprobt");
    spin.nPay += spin.nFeature1;
}

video1SourceTables dragonMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"dragon", &kDragon}, {"zunkoth", &kZunkoth}};
    return {kPays, int(std::size(kPays))};
}

} // namespace QV_SERVER_NS
