// Machine 8021: twenty-five lines matched from reel 1 with a wild; asteroid
// runs pay the asteroid total drawn by half words (every asteroid line
// draws on from where the last stopped) and the landing bays pay an award
// drawn from random word 0 on the total bet. Past the fortieth draw every
// draw is 0 and reads nothing, so a round's first entry is hit.
#include "drawnBonusMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kAsteroid = 2, kBayLeft = 4, kBayRight = 8;

struct asteroidEntry {
    int32_t value, enabled;
};

constexpr asteroidEntry gAsteroidProbs[4][5] = {
    {{1, 1}, {5, 1}, {10, 1}, {25, 1}, {50, 0}},
    {{5, 1}, {25, 1}, {50, 1}, {125, 1}, {250, 0}},
    {{10, 1}, {50, 1}, {100, 1}, {250, 1}, {500, 1}},
    {{20, 1}, {100, 1}, {200, 1}, {500, 1}, {1000, 1}},
};

struct landing {
    int32_t value, threshold;
};

constexpr landing landingsProb[14] = {{2, 1},  {3, 3},   {4, 6},   {5, 10},  {6, 14},  {7, 18},  {8, 21},
                                      {9, 23}, {10, 25}, {11, 26}, {12, 27}, {13, 28}, {14, 29}, {15, 30}};

// The row (0 stop, 1 above, 2 below) of reel r that shows exactly x; -1.
int32_t rowShowing(SpinContext& spin, int r, uint32_t x)
{
    for (int row = 0; row < kVideoRows; ++row)
        if (uint32_t(spin.RR[row * kVideoReels + r]) == x)
            return row;
    return -1;
}

} // namespace

int32_t vreltomLanding(int32_t word0)
{
    const int32_t r = int32_t(uint32_t(word0) % 30);
    for (const landing& l : landingsProb)
        if (l.threshold > r)
            return l.value;
    return 0;
}

mchVRELTOM::mchVRELTOM() : linePayMachine(8021), paytable(table("paytable")) {}

void mchVRELTOM::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    PayoutVRELTOM(spin, result);
    spin.nPay += spin.nFeature1;
}

void mchVRELTOM::PayoutVRELTOM(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    const int32_t word0 = spin.nFeature1;
    // The words go into bnsSLine after its clearing; the line loop keeps them.
    clearLinePayState(spin, {});
    draws.fill(spin, result);
    payLinePayLines(
        spin, clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayVRELTOM(spin, sym, line); },
        [](int, const uint32_t*) {});
    spin.nFeature1 = word0;
    TestLandingBayFeature(spin);
}

int32_t mchVRELTOM::LinePayVRELTOM(SpinContext& spin, const uint32_t* sym, int line)
{
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    // Four or five asteroids meet the three-asteroid row first.
    spin.bnsSLine[line] = row->extra[0];
    if (sym[0] == kAsteroid) {
        spin.nFeature2 = 1;
        return CalcAsteroidFeature(spin) * spin.betpl;
    }
    return row->pay * spin.betpl;
}

int32_t mchVRELTOM::CalcAsteroidFeature(SpinContext& spin)
{
    const int32_t n = draws.draw(spin, 4);
    int32_t total = 0;
    for (int32_t k = 0; k <= n; ++k) {
        const int32_t hits = k < n ? 3 : draws.draw(spin, 3) + 1;
        for (int32_t h = 0; h < hits; ++h) {
            // Disabled entries are drawn again; an exhausted draw gives entry 0.
            const asteroidEntry* e = nullptr;
            do
                e = &gAsteroidProbs[k][draws.draw(spin, 5)];
            while (e->value * e->enabled <= 0);
            total += e->value;
        }
    }
    return total;
}

void mchVRELTOM::TestLandingBayFeature(SpinContext& spin)
{
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    const int32_t left = rowShowing(spin, 0, kBayLeft);
    const int32_t right = left < 0 ? -1 : rowShowing(spin, 4, kBayRight);
    if (left >= 0)
        spin.posSpecial[0] = left;
    if (right < 0) {
        spin.nFeature1 = 0;
        return;
    }
    spin.posSpecial[4] = right;
    // CalcLandings
    spin.nFeature1 = vreltomLanding(spin.nFeature1) * spin.betpl * spin.lines;
}

} // namespace QV_SERVER_NS
