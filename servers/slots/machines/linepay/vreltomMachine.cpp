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

constexpr landing landingsProb[14] = {{2, 1},   {3, 3},   {4, 6},   {5, 10},  {6, 14},  {7, 18},  {8, 21},
                                      {9, 23},  {10, 25}, {11, 26}, {12, 27}, {13, 28}, {14, 29}, {15, 30}};

// The row (0 stop, 1 above, 2 below) of reel r that shows exactly x; -1.
int32_t rowShowing(int r, uint32_t x)
{
    for (int row = 0; row < kVideoRows; ++row)
        if (uint32_t(RR[row * kVideoReels + r]) == x)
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

void mchVRELTOM::evaluate(const tag_SLOTS_RESULT& result)
{
    nFeature1 = result.words[0];
    PayoutVRELTOM(result);
    nPay += nFeature1;
}

void mchVRELTOM::PayoutVRELTOM(const tag_SLOTS_RESULT& result)
{
    const int32_t word0 = nFeature1;
    // The words go into bnsSLine after its clearing; the line loop keeps them.
    clearLinePayState({});
    draws.fill(result);
    payLinePayLines(
        clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayVRELTOM(sym, line); },
        [](int, const uint32_t*) {});
    nFeature1 = word0;
    TestLandingBayFeature();
}

int32_t mchVRELTOM::LinePayVRELTOM(const uint32_t* sym, int line)
{
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    // Four or five asteroids meet the three-asteroid row first.
    bnsSLine[line] = row->extra[0];
    if (sym[0] == kAsteroid) {
        nFeature2 = 1;
        return CalcAsteroidFeature() * betpl;
    }
    return row->pay * betpl;
}

int32_t mchVRELTOM::CalcAsteroidFeature()
{
    const int32_t n = draws.draw(4);
    int32_t total = 0;
    for (int32_t k = 0; k <= n; ++k) {
        const int32_t hits = k < n ? 3 : draws.draw(3) + 1;
        for (int32_t h = 0; h < hits; ++h) {
            // Disabled entries are drawn again; an exhausted draw gives entry 0.
            const asteroidEntry* e = nullptr;
            do
                e = &gAsteroidProbs[k][draws.draw(5)];
            while (e->value * e->enabled <= 0);
            total += e->value;
        }
    }
    return total;
}

void mchVRELTOM::TestLandingBayFeature()
{
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    const int32_t left = rowShowing(0, kBayLeft);
    const int32_t right = left < 0 ? -1 : rowShowing(4, kBayRight);
    if (left >= 0)
        posSpecial[0] = left;
    if (right < 0) {
        nFeature1 = 0;
        return;
    }
    posSpecial[4] = right;
    // CalcLandings
    nFeature1 = vreltomLanding(nFeature1) * betpl * lines;
}

} // namespace QV_SERVER_NS
