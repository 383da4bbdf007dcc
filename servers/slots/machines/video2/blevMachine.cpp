// The harvest, the fair prize and the ladybug scatter. A second harvest
// line in one spin re-reads the first's plant sizes as its words, and an
// eaten plant reads as -1: every draw is reduced to a non-negative
// remainder so that no draw names a plant before the stage's first.
#include "blevMachine.h"

#include <algorithm>
#include <iterator>

#include "codedLines.h"

namespace QV_SERVER_NS {

namespace {

constexpr int kStages = 5, kPlantsPerStage = 3, kPlants = kStages * kPlantsPerStage;
constexpr int kRainSlot = 15, kPestSlots = 20;

// Three prizes a coin per fair code, row (u - 3) x 3 + (t - 2) for 10t + u.
constexpr int32_t countyfairT[9][3] = {
    {120, 60, 30},  {100, 50, 24},    {80, 40, 20},    {300, 180, 140}, {280, 170, 120},
    {240, 150, 60}, {1000, 600, 350}, {900, 500, 300}, {800, 400, 200},
};

// Per run of 3, 4, 5: (bound, rain) pairs over a draw mod 1000.
constexpr int32_t RainProb[3][8][2] = {
    {{850, 0}, {895, 2}, {925, 3}, {948, 4}, {963, 5}, {975, 6}, {990, 7}, {1000, 8}},
    {{600, 0}, {720, 2}, {800, 3}, {860, 4}, {900, 5}, {924, 6}, {956, 7}, {1000, 8}},
    {{400, 0}, {520, 2}, {640, 3}, {730, 4}, {790, 5}, {820, 6}, {880, 7}, {1000, 8}},
};

// Row 3s + n - 3: a modulus, then the bounds whose first above the draw
// gives the plant size (0-3).
constexpr int32_t Stage[15][5] = {
    {20, 2, 16, 19, 20}, {20, 1, 10, 17, 20}, {20, 1, 4, 13, 20},  {19, 2, 14, 18, 19}, {20, 1, 9, 17, 20},
    {20, 1, 4, 12, 20},  {20, 2, 14, 18, 20}, {20, 1, 8, 17, 20},  {20, 1, 4, 11, 20},  {20, 2, 13, 18, 20},
    {20, 1, 7, 17, 20},  {20, 1, 4, 10, 20},  {20, 2, 12, 17, 20}, {20, 1, 4, 16, 20},  {20, 1, 3, 8, 20},
};

// The same rows: a modulus, then the bounds giving the pest level (0-2; 3
// when none is above the draw).
constexpr int32_t StageGopher[15][4] = {
    {10, 9, 10, 10}, {1, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 2, 2}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}, {2, 1, 2, 2},
    {1, 1, 1, 1},    {2, 0, 1, 2}, {3, 0, 2, 3}, {2, 1, 2, 2}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 1},
};

constexpr int32_t gBasePay[kStages] = {5, 10, 15, 25, 35};

// Index of the first of `count` bounds above v; count when none is.
int firstAbove(const int32_t* bounds, int count, int32_t v)
{
    for (int i = 0; i < count; ++i)
        if (bounds[i] > v)
            return i;
    return count;
}

int32_t halfDraw(uint32_t half, int32_t modulus)
{
    return int32_t(half % uint32_t(std::max(modulus, 1)));
}

// Plants and pests of one stage from its two words; eaten plants are -1.
void growStage(SpinContext& spin, int s, int n, int32_t a, int32_t b, int32_t* plants)
{
    const int32_t* row = Stage[3 * s + n - 3];
    const uint32_t ua = uint32_t(a), ub = uint32_t(b);
    const uint32_t halves[kPlantsPerStage] = {ua & 0xFFFF, ua >> 16, ub & 0xFFFF};
    int32_t* plant = plants + kPlantsPerStage * s;
    for (int j = 0; j < kPlantsPerStage; ++j)
        plant[j] = firstAbove(row + 1, 4, halfDraw(halves[j], row[0]));
    const int32_t* gopher = StageGopher[3 * s + n - 3];
    const int p = firstAbove(gopher + 1, 3, halfDraw(ub >> 16, gopher[0]));
    if (p <= 2)
        spin.onScrItem[kPestSlots + s] = p;
    if (p != 1 && p != 2)
        return;
    const int32_t m = reduceWord(a, 7);
    if (m <= 2)
        plant[m] = -1;
    if (p == 2) {
        const int32_t q = reduceWord(b, 6);
        if (q <= 2 && q < m)
            plant[q] = -1;
    }
}

// The stages the rain triples, by rain value 0 to 8.
constexpr uint8_t kRainStages[9] = {0, 0, 0x2, 0x4, 0x8, 0x10, 0x12, 0x14, 0x18};

} // namespace

int32_t Triggers345Rain(int n, int32_t word)
{
    const auto& pairs = RainProb[std::clamp(n, 3, 5) - 3];
    const int32_t r = reduceWord(word, 1000);
    for (const auto& p : pairs)
        if (p[0] > r)
            return p[1];
    return pairs[7][1];
}

void Triggers345Stage12345(SpinContext& spin, int n)
{
    n = std::clamp(n, 3, 5);
    int32_t w[1 + 2 * kStages];
    std::copy(spin.onScrItem, spin.onScrItem + 1 + 2 * kStages, w);
    const int32_t rain = Triggers345Rain(n, w[0]);
    int32_t plants[kPlants] = {};
    std::fill(spin.onScrItem + kPestSlots, spin.onScrItem + kPestSlots + kStages, 0);
    for (int s = 0; s < kStages; ++s)
        growStage(spin, s, n, w[1 + 2 * s], w[2 + 2 * s], plants);
    std::copy(plants, plants + kPlants, spin.onScrItem);
    spin.onScrItem[kRainSlot] = rain;
    spin.nFeature1 = 0;
    for (int i = 0; i < kPlants && plants[i] >= 0; ++i) {
        const int s = i / kPlantsPerStage;
        const int32_t tripled = (kRainStages[rain] >> s) & 1 ? 3 : 1;
        spin.nFeature1 += plants[i] * tripled * gBasePay[s] * spin.betpl;
    }
    if (spin.nFeature1 == 0)
        spin.nFeature1 = -1;
}

void CountyFairCalc(SpinContext& spin, int32_t code)
{
    const int32_t t = code / 10, u = code % 10;
    if (t < 2 || t > 4 || u < 3 || u > 5)
        return;
    const int32_t* prizes = countyfairT[(u - 3) * 3 + (t - 2)];
    std::copy(prizes, prizes + 3, spin.compete + 1);
    spin.compete[4] = code;
    spin.nFeature2 = reduceWord(spin.compete[0], 6) + 1;
}

void scatterLADYBUG(SpinContext& spin)
{
    static constexpr int32_t kTimes[6] = {0, 0, 0, 3, 15, 125};
    const int n = scatterCount(scanScatter(spin, mchBLEV::kLadybug, spin.posSpecial, kAllReels, scatterMatch::equal));
    if (kTimes[n] == 0)
        return;
    spin.nFeature3 = kTimes[n] * codedStake(spin);
    spin.nPay += spin.nFeature3;
}

mchBLEV::mchBLEV() : video2Machine(8002), payt(table("payt")) {}

void mchBLEV::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 2, spin.compete);
    std::copy(result.words + 2, result.words + 20, spin.onScrItem);
    PayoutBLEV(spin);
    if (spin.nFeature1 == -1)
        spin.nFeature1 = 0;
    spin.nPay += spin.nFeature1;
    if (spin.nFeature2 != 0)
        spin.nPay += spin.compete[1 + (spin.nFeature2 - 1) / 2] * spin.betpl;
}

void mchBLEV::PayoutBLEV(SpinContext& spin)
{
    payCodedLines(spin, payt, [&spin](int line, int32_t pay) {
        const int32_t code = spin.lineflag[line];
        if (code >= 13 && code <= 15) {
            spin.nFeature1 = 1;
            Triggers345Stage12345(spin, code - 10);
            spin.firstScrCnt = line;
            return pay;
        }
        if (code >= 20 && code <= 50) {
            CountyFairCalc(spin, code);
            spin.firstScrCnt = line;
            return 0;
        }
        return pay;
    });
    scatterLADYBUG(spin);
}

} // namespace QV_SERVER_NS
