// Machine 2046: four reels and nine lines of its own, paying four of a kind
// or three from either end. Darts on a line each show a value (three or
// four darts, drawn as a set of the line's total), bottles falling on
// neighbouring reels give a prize a pair, and each reel's own mug on
// neighbouring reels draws a mug total shown as two to five values and
// multiplied by the run.
#include <algorithm>
#include <iterator>
#include <vector>

#include "machineHelpers.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t A = 0xFFFFFFFF; // any symbol
constexpr int kReels = 4;
constexpr int kLines = 9;
constexpr uint32_t kDart = 0x20;
constexpr uint32_t kBottle = 0x400;
constexpr uint32_t kMugs[kVideoReels] = {0x200, 0x800, 0x1000, 0x2000, 0};

// Rows of reels 1-4; reel 5 does not exist.
const lineShape kGluntLines[kLines] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 0}, {2, 2, 2, 2, 0},
                                       {1, 0, 0, 2, 0}, {2, 0, 0, 1, 0}, {1, 0, 1, 0, 0},
                                       {2, 0, 2, 0, 0}, {0, 1, 0, 1, 0}, {0, 2, 0, 2, 0}};

// Each symbol's four, left three, right three before the next symbol's,
// then the low pairs.
struct gluntRows {
    payRow rows[26] = {};
    constexpr gluntRows()
    {
        const struct {
            uint32_t s;
            int32_t four, three;
        } kinds[] = {{0x1, 2500, 200}, {0x4, 500, 100}, {0x2, 200, 50}, {0x8, 200, 50},
                     {0x10, 100, 25},  {0x40, 30, 15},  {0x80, 20, 10}, {0x100, 10, 5}};
        int n = 0;
        for (const auto& k : kinds) {
            rows[n++] = {{k.s, k.s, k.s, k.s, A}, k.four};
            rows[n++] = {{k.s, k.s, k.s, A, A}, k.three};
            rows[n++] = {{A, k.s, k.s, k.s, A}, k.three};
        }
        rows[n++] = {{0x100, 0x100, A, A, A}, 2};
        rows[n++] = {{A, A, 0x100, 0x100, A}, 2};
    }
};
constexpr gluntRows kRows;
constexpr lineTable kTable{kRows.rows, 26, 2500};

int32_t gluntLine(SpinContext& spin, const uint32_t* symbols, int32_t bet)
{
    uint32_t s[kVideoReels] = {symbols[0], symbols[1], symbols[2], symbols[3], A};
    return firstMatchPay(spin, kTable, s, bet);
}

// Dart sets by the line's draw v (mod 100): a band gives the total, v mod
// the band's set count the set.
struct dartBand {
    int16_t last; // highest v of the band
    int16_t total;
    int8_t sets;
    int8_t values[3][4];
};
constexpr dartBand kFourDarts[] = {
    {19, 40, 3, {{5, 5, 10, 20}, {5, 10, 10, 15}, {10, 10, 10, 10}}},
    {39, 45, 3, {{10, 10, 10, 15}, {5, 5, 15, 20}, {5, 10, 15, 15}}},
    {59, 50, 3, {{5, 5, 20, 20}, {10, 10, 10, 20}, {5, 15, 15, 15}}},
    {79, 55, 3, {{10, 15, 15, 15}, {5, 15, 15, 20}, {5, 10, 20, 20}}},
    {99, 60, 3, {{10, 10, 20, 20}, {15, 15, 15, 15}, {5, 15, 20, 20}}},
};
constexpr dartBand kThreeDarts[] = {
    {9, 15, 1, {{5, 5, 5}}},
    {34, 20, 1, {{5, 5, 10}}},
    {59, 25, 2, {{5, 5, 15}, {5, 10, 10}}},
    {79, 30, 3, {{5, 5, 20}, {5, 10, 15}, {10, 10, 10}}},
    {99, 35, 3, {{5, 15, 15}, {5, 10, 20}, {10, 10, 15}}},
};

// Writes the set's values into the line's first `darts` entries, shuffled;
// returns the band's total.
template <size_t N>
int32_t dartSet(const dartBand (&bands)[N], int32_t v, int darts, int32_t* values)
{
    const dartBand* b = bands;
    while (b->last < v && b + 1 < bands + N)
        ++b;
    const int8_t* set = b->values[v % b->sets];
    for (int i = 0; i < darts; ++i)
        values[i] = set[i];
    Random_Shuffle(values, values + darts);
    return b->total;
}

void DartFeature(SpinContext& spin)
{
    for (int i = 0; i < kLines; ++i)
        spin.lineflag[i] = 0;
    int32_t total = 0;
    const int n = videoLinesToPlay(spin, kLines);
    for (int line = 0; line < n; ++line) {
        const lineShape& rows = kGluntLines[line];
        bool dart[kReels];
        for (int r = 0; r < kReels; ++r)
            dart[r] = uint32_t(spin.RR[rows[r] * kVideoReels + r]) & kDart;
        int32_t* pos = spin.posSLine + line * 5;
        int32_t* values = spin.bnsSLine + line * 5;
        // Darts on reels [first, last): all four, reels 1-3, or reels 2-4
        // (a right-hand line).
        const bool left = dart[0] && dart[1] && dart[2], right = dart[1] && dart[2] && dart[3];
        const int first = left ? 0 : right ? 1 : kReels;
        const int last = right ? kReels : left ? 3 : kReels;
        spin.lineflag[line] = last - first;
        for (int r = 0; r < kReels; ++r)
            pos[r] = r >= first && r < last ? rows[r] : -1;
        spin.randLine[line] = reduceWord(spin.randLine[line], 100);
        // Lines without darts, and the fourth entry of a left-hand three,
        // show 0 rather than a value an earlier spin left there.
        std::fill(values, values + kReels, 0);
        if (spin.lineflag[line] == 4) {
            total += dartSet(kFourDarts, spin.randLine[line], 4, values);
        } else if (spin.lineflag[line] == 3) {
            total += dartSet(kThreeDarts, spin.randLine[line], 3, values);
            if (first == 1)
                std::rotate(values, values + 3, values + 4);
        }
    }
    for (int line = 0; line < n; ++line)
        for (int r = 0; r < kReels; ++r)
            spin.bnsSLine[line * 5 + r] *= spin.betpl;
    spin.nFeature3 = spin.betpl * total;
}

// Runs of neighbouring reels, longest first, with what each pays.
struct reelRun {
    int reels;     // bit r for reel r + 1
    int clearReel; // a reel shown that the run leaves out; -1 none
};
constexpr reelRun kRuns[] = {{0xF, -1}, {0x7, -1}, {0xE, -1}, {0x3, 3}, {0x6, -1}, {0xC, 0}};

int runOf(int shown)
{
    for (int i = 0; i < int(std::size(kRuns)); ++i)
        if ((shown & kRuns[i].reels) == kRuns[i].reels)
            return i;
    return -1;
}

constexpr int16_t kPrize[] = {2, 10, 4, 9, 7, 8, 10, 7, 20, 6, 32, 5, 52, 4, 72, 3, 88, 2, 100, 1};

int32_t fallingBns(int32_t word)
{
    return weightedDraw(word, kPrize, 10, 2, 100)[1];
}

void FallingBottle(SpinContext& spin)
{
    spin.firstScrCnt = 0;
    for (int32_t& b : spin.bnsSpecial)
        b = 0;
    const int run = runOf(scanScatter(spin, kBottle, spin.posSpecial, 0xF));
    // Per run, the word of each pair's prize (pairs 1-2, 2-3, 3-4): 1
    // nFeature2, 2 randph1, 3 randph2, 0 none.
    static constexpr int8_t kPairWords[std::size(kRuns)][3] = {{1, 2, 3}, {1, 2, 0}, {0, 2, 3},
                                                               {2, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    const int32_t words[4] = {0, spin.nFeature2, spin.randph1, spin.randph2};
    if (run < 0) {
        std::fill(spin.posSpecial, spin.posSpecial + kVideoReels, -1);
    } else {
        for (int pair = 0; pair < 3; ++pair)
            if (kPairWords[run][pair])
                spin.bnsSpecial[pair] = fallingBns(words[kPairWords[run][pair]]);
        if (kRuns[run].clearReel >= 0)
            spin.posSpecial[kRuns[run].clearReel] = -1;
    }
    spin.nFeature2 = 0;
    for (int i = 0; i < kReels; ++i) {
        spin.bnsSpecial[i] *= totalBet(spin);
        spin.nFeature2 += spin.bnsSpecial[i];
    }
}

// Mug values by total and count (2-5); each set sums to its total but one
// of 13 in three, which shows 12.
struct mugSets {
    int8_t count;
    int8_t values[3][5];
};
struct mugTotal {
    int16_t total;
    mugSets byCount[4];
};
constexpr mugTotal kMugTotals[] = {
    {5, {{2, {{2, 3}, {1, 4}}}, {2, {{1, 1, 3}, {1, 2, 2}}}, {1, {{1, 1, 1, 2}}}, {1, {{1, 1, 1, 1, 1}}}}},
    {8,
     {{3, {{4, 4}, {3, 5}, {2, 6}}},
      {3, {{2, 3, 3}, {1, 3, 4}, {2, 2, 4}}},
      {3, {{1, 2, 2, 3}, {2, 2, 2, 2}, {1, 1, 2, 4}}},
      {3, {{1, 1, 2, 2, 2}, {1, 1, 1, 2, 3}, {1, 1, 1, 1, 4}}}}},
    {11,
     {{3, {{5, 6}, {4, 7}, {3, 8}}},
      {3, {{3, 3, 5}, {3, 4, 4}, {2, 4, 5}}},
      {3, {{2, 3, 3, 3}, {2, 2, 3, 4}, {1, 2, 4, 4}}},
      {3, {{2, 2, 2, 2, 3}, {1, 2, 2, 2, 4}, {1, 1, 2, 2, 5}}}}},
    {13,
     {{3, {{6, 7}, {5, 8}, {4, 9}}},
      {3, {{4, 4, 5}, {3, 4, 5}, {2, 5, 6}}},
      {3, {{3, 3, 3, 4}, {2, 3, 3, 5}, {1, 2, 3, 7}}},
      {3, {{2, 2, 3, 3, 3}, {2, 2, 2, 3, 4}, {1, 2, 2, 3, 5}}}}},
    {15,
     {{3, {{7, 8}, {6, 9}, {5, 10}}},
      {3, {{5, 5, 5}, {4, 5, 6}, {3, 5, 7}}},
      {3, {{3, 4, 4, 4}, {3, 3, 4, 5}, {2, 3, 5, 5}}},
      {3, {{3, 3, 3, 3, 3}, {2, 3, 3, 3, 4}, {2, 2, 3, 4, 4}}}}},
    {16,
     {{3, {{8, 8}, {7, 9}, {6, 10}}},
      {3, {{5, 5, 6}, {4, 5, 7}, {4, 6, 6}}},
      {3, {{4, 4, 4, 4}, {3, 4, 4, 5}, {3, 3, 4, 6}}},
      {3, {{3, 3, 3, 3, 4}, {2, 3, 3, 3, 5}, {2, 3, 3, 4, 4}}}}},
    {18,
     {{3, {{9, 9}, {8, 10}, {7, 11}}},
      {3, {{6, 6, 6}, {5, 6, 7}, {5, 5, 8}}},
      {3, {{4, 4, 5, 5}, {4, 4, 4, 6}, {3, 4, 5, 6}}},
      {3, {{3, 3, 4, 4, 4}, {3, 3, 3, 4, 5}, {3, 3, 3, 3, 6}}}}},
    {20,
     {{3, {{10, 10}, {9, 11}, {8, 12}}},
      {3, {{6, 7, 7}, {6, 6, 8}, {5, 7, 8}}},
      {3, {{5, 5, 5, 5}, {4, 5, 5, 6}, {4, 4, 5, 7}}},
      {3, {{4, 4, 4, 4, 4}, {3, 4, 4, 4, 5}, {3, 3, 4, 5, 5}}}}},
    {23,
     {{3, {{11, 12}, {10, 13}, {9, 14}}},
      {3, {{7, 8, 8}, {7, 7, 9}, {6, 8, 9}}},
      {3, {{5, 6, 6, 6}, {5, 5, 6, 7}, {5, 5, 5, 8}}},
      {3, {{4, 4, 5, 5, 5}, {4, 4, 4, 5, 6}, {4, 4, 4, 4, 7}}}}},
    {24,
     {{3, {{12, 12}, {11, 13}, {10, 14}}},
      {3, {{8, 8, 8}, {7, 8, 9}, {7, 7, 10}}},
      {3, {{6, 6, 6, 6}, {5, 6, 6, 7}, {5, 5, 7, 7}}},
      {3, {{4, 5, 5, 5, 5}, {4, 4, 5, 5, 6}, {4, 4, 4, 6, 6}}}}},
    {25,
     {{3, {{12, 13}, {11, 14}, {10, 15}}},
      {3, {{8, 8, 9}, {7, 9, 9}, {7, 8, 10}}},
      {3, {{6, 6, 6, 7}, {5, 6, 7, 7}, {5, 6, 6, 8}}},
      {3, {{5, 5, 5, 5, 5}, {4, 5, 5, 5, 6}, {4, 4, 5, 6, 6}}}}},
};

// Keys of the count (randph1 mod 100) and of the total (nFeature1 mod
// 100), the latter naming a row of kMugTotals.
constexpr int16_t kCount[] = {15, 2, 40, 3, 70, 4, 100, 5};
constexpr int16_t kTotal[] = {2, 0, 6, 1, 12, 2, 22, 3, 32, 4, 43, 5, 54, 6, 66, 7, 78, 8, 89, 9, 100, 10};

void mugBns(SpinContext& spin, int32_t multiplier)
{
    spin.randph1 = reduceWord(spin.randph1, 100);
    const int k = weightedDraw(spin.randph1, kCount, 4, 2, 100)[1];
    const mugTotal& t = kMugTotals[weightedDraw(spin.nFeature1, kTotal, 11, 2, 100)[1]];
    const mugSets& sets = t.byCount[k - 2];
    const int8_t* set = sets.values[spin.randph1 % sets.count];
    std::fill(spin.onScrItem, spin.onScrItem + std::size(spin.onScrItem), 0);
    const int32_t scale = totalBet(spin) * multiplier;
    for (int i = 0; i < k; ++i)
        spin.onScrItem[i] = set[i] * scale;
    spin.nFeature1 = t.total * scale;
}

void ChugAMug(SpinContext& spin)
{
    std::fill(spin.posSpecial, spin.posSpecial + kVideoReels, -1);
    std::fill(spin.onScrItem, spin.onScrItem + std::size(spin.onScrItem), 0);
    const int run = runOf(scanOwnSymbols(spin, kMugs, spin.posSpecial));
    if (run < 0) {
        spin.nFeature1 = 0;
        std::fill(spin.posSpecial, spin.posSpecial + kReels, -1);
        return;
    }
    static constexpr int32_t kMultiplier[] = {4, 2, 2, 1, 1, 1};
    mugBns(spin, kMultiplier[run]);
    if (kRuns[run].clearReel >= 0)
        spin.posSpecial[kRuns[run].clearReel] = -1;
}

} // namespace

mchGLUNT::mchGLUNT(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(2046), strips, steer) {}

int32_t mchGLUNT::linePay(SpinContext& spin, const uint32_t* symbols)
{
    return gluntLine(spin, symbols, 1);
}

void mchGLUNT::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    spin.nFeature3 = result.words[2];
    spin.randph1 = result.words[3];
    spin.randph2 = result.words[4];
    std::copy(result.words + 5, result.words + 14, spin.randLine);
    payVideoLines(spin, kGluntLines, kLines,
                  [&spin](int, const uint32_t* s) { return gluntLine(spin, s, spin.betpl); });
    DartFeature(spin);
    spin.nPay += spin.nFeature3;
    FallingBottle(spin);
    spin.nPay += spin.nFeature2;
    ChugAMug(spin);
    spin.nPay += spin.nFeature1;
}

namespace {

// A dart band: last, total, set count, then three sets of four values.
template <size_t N>
std::vector<int32_t> dartValues(const dartBand (&bands)[N])
{
    std::vector<int32_t> v;
    for (const dartBand& b : bands) {
        v.insert(v.end(), {b.last, b.total, b.sets});
        for (const auto& set : b.values)
            v.insert(v.end(), set, set + 4);
    }
    return v;
}

// A mug total: the total, then per count 2-5 its set count and three sets of five.
std::vector<int32_t> mugValues()
{
    std::vector<int32_t> v;
    for (const mugTotal& t : kMugTotals) {
        v.push_back(t.total);
        for (const mugSets& m : t.byCount) {
            v.push_back(m.count);
            for (const auto& set : m.values)
                v.insert(v.end(), set, set + 5);
        }
    }
    return v;
}

} // namespace

video1SourceTables gluntMachineTables()
{
    static const std::vector<int32_t> kLists[3] = {dartValues(kFourDarts), dartValues(kThreeDarts), mugValues()};
    static const namedValueTable kValues[] = {{"fourdarts", kLists[0].data(), int32_t(kLists[0].size())},
                                              {"threedarts", kLists[1].data(), int32_t(kLists[1].size())},
                                              {"mugtotals", kLists[2].data(), int32_t(kLists[2].size())}};
    static constexpr namedPayTable kPays[] = {{"glunt", &kTable}};
    static constexpr namedDrawTable kDraws[] = {namedDraw("fallingprize", kPrize, 2), namedDraw("mugcount", kCount, 2),
                                                namedDraw("mugtotal", kTotal, 2)};
    video1SourceTables t{kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
    t.ownLines = kGluntLines;
    t.ownLineCount = int(std::size(kGluntLines));
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
