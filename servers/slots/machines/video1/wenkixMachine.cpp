// Machine 2048: runs of five, four or three anywhere on a line, the top
// symbol standing in for the upper symbols, and one freight car a reel:
// adjacent cars pay a multiple of the total bet, cars on all five reels
// draw the car prize.
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

// Plays a spin in two steps: the lines are paid from kTable, whose rows are built at compile time
// in the order they are tried, then scatterTR looks at the cars. nFeature1 brings in the drawn
// word and leaves scatterTR as the car prize or 0, so payout must load it first and add it last.
constexpr uint32_t kTop = 0x2;
constexpr uint32_t kCars = 0xF800;

const lineShape kWenkixLines[9] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
                                   {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1}, {0, 2, 0, 2, 0}, {0, 1, 0, 1, 0}};

// S x5, x4 from either end, x3 from the left, middle and right.
struct wenkixRows {
    payRow rows[66] = {};
    int n = 0;
    constexpr void fives(uint32_t m, int32_t p) { rows[n++] = spanRow(m, 0, 5, p); }
    constexpr void fours(uint32_t m, int32_t p)
    {
        rows[n++] = spanRow(m, 0, 4, p);
        rows[n++] = spanRow(m, 1, 4, p);
    }
    constexpr void threes(uint32_t m, int32_t p)
    {
        for (int first = 0; first < 3; ++first)
            rows[n++] = spanRow(m, first, 3, p);
    }
    constexpr wenkixRows()
    {
        fives(kTop, 5000);
        fours(kTop, 500);
        const struct {
            uint32_t m;
            int32_t five, four, three;
        } plain[] = {{0x1, 2500, 250, 25},
                     {0x4, 2500, 250, 25},
                     {0x8, 1000, 150, 20},
                     {0x10, 1000, 150, 20},
                     {0x20, 750, 100, 15}};
        for (const auto& s : plain) {
            fives(s.m, s.five);
            fours(s.m, s.four);
            threes(s.m, s.three);
        }
        const struct {
            uint32_t m;
            int32_t five, four;
        } upper[] = {{0x40, 200, 20}, {0x400, 200, 20}, {0x200, 150, 15}, {0x80, 150, 15}, {0x100, 100, 10}};
        for (const auto& s : upper)
            fives(s.m | kTop, s.five);
        // Placed between the fives and fours of the upper symbols because the first match wins.
        // Three tops and two 0x40 take the five-row's 200 before this 50, while three tops, one
        // 0x40 and a plain symbol take 50 before the four-row's 20.
        threes(kTop, 50);
        for (const auto& s : upper) {
            fours(s.m | kTop, s.four);
            threes(s.m | kTop, 5);
        }
    }
};
constexpr wenkixRows kRows;
// 3 top rows, 30 plain, 5 upper fives, 3 top threes and 25 upper fours and threes. A new symbol
// changes the array size, this count and the one in kTable together.
static_assert(kRows.n == 66);
constexpr lineTable kTable{kRows.rows, 66, 5000};

// Pairs of a rising bound and a prize in total bets. The last bound, 198, must match the limit
// JJFeature passes to the draw.
constexpr int16_t kCarPrize[] = {1, 100, 3, 75, 10, 50, 27, 25, 48, 20, 88, 16, 128, 15, 163, 14, 183, 12, 198, 10};

void JJFeature(SpinContext& spin)
{
    spin.nFeature1 = weightedDraw(spin.nFeature1, kCarPrize, int(std::size(kCarPrize) / 2), 2, 198)[1] * totalBet(spin);
}

void scatterTR(SpinContext& spin)
{
    const int shown = scanScatter(spin, kCars, spin.posSpecial);
    if (shown == kAllReels) {
        JJFeature(spin);
        spin.nFeature2 = 0;
        return;
    }
    // Which run paid, for the client: 1 reels 1-4, 2 reels 2-5, 3-5 the threes.
    static constexpr struct {
        int reels;
        int32_t multiple;
    } kRuns[] = {{0x0F, 5}, {0x1E, 5}, {0x07, 2}, {0x0E, 2}, {0x1C, 2}};
    // Still holds the drawn word here; left uncleared, payout would add it to the win.
    spin.nFeature1 = 0;
    spin.nFeature2 = 0;
    // Stops at the first hit, so one run pays at most: cars on reels 2-5 pay five total bets and
    // report 2.
    for (int i = 0; i < int(std::size(kRuns)); ++i)
        if (fixedReels(shown, kRuns[i].reels)) {
            spin.nPay += kRuns[i].multiple * totalBet(spin);
            spin.nFeature2 = i + 1;
            return;
        }
}

} // namespace

mchWENKIX::mchWENKIX(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(2048), strips, steer)
{
}
const lineTable& mchWENKIX::lines()
{
    return kTable;
}

void mchWENKIX::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    payVideoLines(spin, kWenkixLines, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kTable, s, spin.betpl); });
    scatterTR(spin);
    // The five-car prize reaches the win only here; shorter runs were added inside scatterTR.
    spin.nPay += spin.nFeature1;
}

// The lists are static, so the pointers returned stay valid after the call.
video1SourceTables wenkixMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"wenkix", &kTable}};
    static constexpr namedDrawTable kDraws[] = {namedDraw("carprize", kCarPrize, 2)};
    video1SourceTables t{kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
    t.ownLines = kWenkixLines;
    t.ownLineCount = int(std::size(kWenkixLines));
    return t;
}

} // namespace QV_SERVER_NS
