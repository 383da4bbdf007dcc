// The pick screen machines 2049 and 2050 share: three trigger symbols on
// reels 1, 3 and 5 open it, and one drawn word picks the screen's total out
// of a 100000-wide table of totals, together with the pick values and the
// multiplier the client reveals (their product is the total).
#include <algorithm>
#include <iterator>
#include <vector>

#include "machineHelpers.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"
#include "videoData.h"

namespace QV_SERVER_NS {

namespace {

constexpr int32_t kPickWidth = 100000;
constexpr int kOuterReels = 0b10101;

// Exclusive upper bounds of the drawn value and the total below each.
struct totalBand {
    int32_t below, total;
};
constexpr totalBand kTotals[] = {
    {100, 3},     {200, 4},     {500, 5},     {1000, 6},    {1500, 7},    {3500, 8},    {5500, 9},     {8500, 10},
    {11500, 11},  {14500, 12},  {17500, 13},  {21500, 14},  {25500, 15},  {30500, 16},  {35500, 17},   {40500, 18},
    {45500, 19},  {50500, 20},  {55500, 21},  {60500, 22},  {65500, 23},  {69500, 24},  {73500, 25},   {77500, 26},
    {81500, 27},  {85500, 28},  {89500, 29},  {91500, 30},  {92500, 31},  {93500, 32},  {94500, 33},   {95500, 34},
    {96500, 35},  {97500, 36},  {98000, 37},  {98500, 38},  {98900, 39},  {99300, 40},  {99350, 43},   {99400, 50},
    {99450, 56},  {99475, 62},  {99500, 68},  {99525, 75},  {99550, 77},  {99575, 87},  {99600, 88},   {99625, 90},
    {99650, 93},  {99675, 100}, {99700, 125}, {99725, 128}, {99750, 135}, {99775, 142}, {99800, 145},  {99825, 153},
    {99850, 164}, {99875, 166}, {99900, 171}, {99925, 179}, {99950, 188}, {99975, 193}, {100000, 200},
};

// Columns of a display entry in the table: total, entry index, count n,
// multiplier m, then the n values.
constexpr int kEntryHead = 4;

} // namespace

int32_t pickTableTotal(int32_t v)
{
    for (const totalBand& b : kTotals)
        if (v < b.below)
            return b.total;
    return kTotals[std::size(kTotals) - 1].total;
}

int pickTableEntries(int32_t total)
{
    if (total <= 4 || total >= 43)
        return 1;
    if (total <= 10 || total >= 31)
        return 2;
    if (total <= 15 || total >= 24)
        return 3;
    return 4;
}

const int16_t* pickTableEntry(int32_t total, int32_t v)
{
    const videoTable& t = videoTableOf(2049, "picktable");
    if (t.width <= kEntryHead)
        return nullptr;
    const int32_t entry = reduceWord(v, pickTableEntries(total));
    for (int r = 0; r < t.rows; ++r) {
        const int16_t* row = t.values + r * t.width;
        if (row[0] == total && row[1] == entry)
            return row;
    }
    return nullptr;
}

void pickScreen(SpinContext& spin, int32_t& prize, uint32_t trigger)
{
    int32_t pos[kVideoReels];
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    if (scanScatter(spin, trigger, pos, kOuterReels) != kOuterReels) {
        prize = 0;
        return;
    }
    for (int r : {0, 2, 4})
        spin.posSpecial[r] = pos[r];
    const int32_t v = reduceWord(prize, kPickWidth);
    prize = pickTableTotal(v);
    const int16_t* entry = pickTableEntry(prize, v);
    const int width = videoTableOf(2049, "picktable").width;
    // The values fill entries 2 on; the shown values never pass the last.
    const int n = entry ? std::clamp<int>(entry[2], 0, std::min<int>(width - kEntryHead, 19)) : 0;
    if (entry) {
        spin.onScrItem[0] = n;
        spin.onScrItem[1] = entry[3];
        std::copy(entry + kEntryHead, entry + kEntryHead + n, spin.onScrItem + 2);
    }
    // The order only stages the reveal; the prize is the entry's.
    Random_Shuffle(spin.onScrItem + 2, spin.onScrItem + 2 + n);
    for (int i = 2; i <= 20; ++i)
        spin.onScrItem[i] *= totalBet(spin);
    prize *= totalBet(spin);
}

video1SourceTables pickScreenTables()
{
    static const std::vector<int32_t> kBands = [] {
        std::vector<int32_t> v;
        for (const totalBand& b : kTotals)
            v.insert(v.end(), {b.below, b.total});
        return v;
    }();
    static const videoTable& pick = videoTableOf(2049, "picktable");
    static const namedDrawTable kDraws[] = {{"picktable", pick.values, pick.rows, pick.width}};
    static const namedValueTable kValues[] = {{"picktotals", kBands.data(), int32_t(kBands.size())}};
    video1SourceTables t{nullptr, 0, kDraws, 1};
    t.values = kValues;
    t.valueCount = 1;
    return t;
}

} // namespace QV_SERVER_NS
