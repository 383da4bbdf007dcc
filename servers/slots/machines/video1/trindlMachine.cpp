// Machine 2049: nine lines paid left to right with two symbol families, a
// balloon feature on the first line showing three to five balloons from
// reel 1, and the shared pick screen opened by bottles on reels 1, 3 and 5.
#include <algorithm>
#include <iterator>
#include <vector>

#include "machineHelpers.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kBalloon = 0x8;
constexpr uint32_t kBottle = 0x200;

// 0x15: any of 1, 4, 0x10; 0x2 also stands for 0x20-0x100.
constexpr payRow kRows[] = {
    X(0x1, 5, 2500), X(0x4, 5, 250),  X(0x10, 5, 200), X(0x15, 5, 100), X(0x1, 4, 100),  X(0x4, 4, 50),
    X(0x10, 4, 50),  X(0x15, 4, 40),  X(0x1, 3, 40),   X(0x4, 3, 25),   X(0x10, 3, 20),  X(0x15, 3, 5),
    X(0x2, 5, 1000), X(0x22, 5, 150), X(0x42, 5, 150), X(0x82, 5, 50),  X(0x102, 5, 50), X(0x2, 4, 50),
    X(0x22, 4, 25),  X(0x42, 4, 25),  X(0x82, 4, 10),  X(0x102, 4, 10), X(0x2, 3, 10),   X(0x22, 3, 10),
    X(0x42, 3, 10),  X(0x82, 3, 5),   X(0x102, 3, 5),  X(0x2, 2, 5),    X(0x2, 1, 2),
};
// kTable repeats the row count as a literal, so adding or removing a row stops the build until
// both numbers are changed.
static_assert(std::size(kRows) == 29);
constexpr lineTable kTable{kRows, 29, 2500};

// One band of the balloon prize: v below `below` pays `total` (x betpl),
// shown as one of three sets of values by v mod 3.
struct balloonBand {
    // The bound is exclusive and rises from band to band up to 100, so a value from 0 to 99 falls
    // in exactly one band.
    int32_t below, total;
    // The values of each set must add up to `total`, because the screen shows the set while the
    // player is paid the total. Sets for three or four balloons leave the trailing places 0.
    int16_t sets[3][5];
};
// Each of the three tables must keep exactly seven bands, since balloonBandOf indexes them by that
// fixed size.
constexpr balloonBand kFive[] = {
    {20, 200, {{25, 25, 100, 25, 25}, {50, 25, 50, 25, 50}, {50, 30, 40, 40, 40}}},
    {40, 175, {{25, 75, 25, 25, 25}, {25, 25, 50, 25, 50}, {30, 25, 45, 40, 35}}},
    {60, 150, {{25, 25, 25, 50, 25}, {25, 40, 20, 40, 25}, {30, 30, 30, 30, 30}}},
    {75, 125, {{15, 20, 20, 50, 20}, {25, 20, 30, 30, 20}, {25, 25, 25, 25, 25}}},
    {85, 100, {{20, 40, 10, 15, 15}, {25, 15, 30, 15, 15}, {25, 15, 20, 15, 25}}},
    {95, 75, {{25, 5, 20, 15, 10}, {20, 10, 15, 15, 15}, {15, 15, 15, 15, 15}}},
    {100, 50, {{10, 5, 20, 5, 10}, {10, 10, 5, 15, 10}, {10, 10, 10, 10, 10}}},
};
constexpr balloonBand kFour[] = {
    {10, 100, {{20, 10, 50, 20}, {20, 20, 40, 20}, {25, 25, 25, 25}}},
    {20, 90, {{20, 40, 10, 20}, {20, 20, 20, 30}, {20, 25, 25, 20}}},
    {30, 75, {{15, 20, 10, 30}, {25, 15, 10, 25}, {20, 20, 20, 15}}},
    {50, 50, {{5, 10, 25, 10}, {10, 10, 20, 10}, {15, 10, 10, 15}}},
    {70, 40, {{20, 10, 5, 5}, {5, 15, 5, 15}, {10, 10, 10, 10}}},
    {90, 35, {{5, 5, 20, 5}, {15, 5, 5, 10}, {10, 10, 5, 10}}},
    {100, 25, {{5, 10, 5, 5}, {8, 6, 9, 2}, {8, 4, 8, 5}}},
};
constexpr balloonBand kThree[] = {
    {5, 50, {{25, 10, 15}, {20, 10, 20}, {15, 15, 20}}}, {10, 45, {{10, 10, 25}, {15, 10, 20}, {15, 15, 15}}},
    {15, 35, {{5, 20, 10}, {5, 15, 15}, {15, 10, 10}}},  {35, 25, {{15, 5, 5}, {5, 12, 8}, {5, 10, 10}}},
    {60, 20, {{7, 3, 10}, {5, 5, 10}, {7, 7, 6}}},       {85, 15, {{4, 8, 3}, {4, 5, 6}, {5, 5, 5}}},
    {100, 10, {{2, 6, 2}, {2, 3, 5}, {4, 3, 3}}},
};

// Only the first `count` values of a set are copied, which drops the zero padding. A band gives 2
// + 3 x count numbers, so the seven bands for five balloons make 119.
template <size_t N>
std::vector<int32_t> balloonValues(const balloonBand (&bands)[N], int count)
{
    std::vector<int32_t> v;
    for (const balloonBand& b : bands) {
        v.push_back(b.below);
        v.push_back(b.total);
        for (const auto& set : b.sets)
            v.insert(v.end(), set, set + count);
    }
    return v;
}

// Tests the first six bounds and falls back to the seventh band. With five balloons, 19 gives the
// 200 band and 20 already the 175 band. A count other than 5 or 4 reads the table for three.
const balloonBand& balloonBandOf(int count, int32_t v)
{
    const balloonBand* bands = count == 5 ? kFive : count == 4 ? kFour : kThree;
    for (int i = 0; i < 6; ++i)
        if (v < bands[i].below)
            return bands[i];
    return bands[6];
}

// Balloons from reel 1 on the first played line that holds three or more.
void BalloonPop(SpinContext& spin)
{
    spin.firstScrCnt = 0;
    std::fill(spin.bnsSpecial, spin.bnsSpecial + 5, 0);
    std::fill(spin.posSpecial, spin.posSpecial + 5, -1);
    const int n = videoLinesToPlay(spin, 9);
    // A nonzero firstScrCnt ends the search, so a longer run on a later line is not considered.
    for (int line = 0; line < n && spin.firstScrCnt == 0; ++line) {
        uint32_t s[kVideoReels];
        lineSymbols(spin, kLineSetA[line], s);
        int run = 0;
        while (run < kVideoReels && (s[run] & kBalloon))
            ++run;
        if (run < 3)
            continue;
        spin.firstScrCnt = run;
        for (int r = 0; r < run; ++r)
            spin.posSpecial[r] = kLineSetA[line][r];
    }
    // The raw word has to be cleared here, because payout adds nFeature2 to the win whether or not
    // balloons came.
    if (spin.firstScrCnt == 0) {
        spin.nFeature2 = 0;
        return;
    }
    spin.nFeature2 = reduceWord(spin.nFeature2, 100);
    const balloonBand& band = balloonBandOf(spin.firstScrCnt, spin.nFeature2);
    std::copy(band.sets[spin.nFeature2 % 3], band.sets[spin.nFeature2 % 3] + spin.firstScrCnt, spin.bnsSpecial);
    // Shuffling changes which balloon shows which value but not their sum, so the display still
    // matches the band's total. Places past the run hold 0 and stay 0 when scaled.
    Random_Shuffle(spin.bnsSpecial, spin.bnsSpecial + spin.firstScrCnt);
    for (int32_t& b : spin.bnsSpecial)
        b *= spin.betpl;
    // This must come last: until here nFeature2 is still the reduced word that picks the band and
    // the set.
    spin.nFeature2 = band.total * spin.betpl;
}

} // namespace

// The result of findVideoClass is dereferenced unchecked, so the class list must hold an entry for
// 2049.
mchTRINDL::mchTRINDL(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(2049), strips, steer)
{
}

const lineTable& mchTRINDL::lines()
{
    return kTable;
}

// nFeature1 and nFeature2 first carry the random words and later the prizes. Each is therefore
// added to nPay only after its feature has run; adding earlier would pay out a raw word.
void mchTRINDL::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    payVideoLines(spin, kLineSetA, 9,
                  [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kTable, s, spin.betpl); });
    BalloonPop(spin);
    spin.nPay += spin.nFeature2;
    pickScreen(spin, spin.nFeature1, kBottle); // the champagne bottle popper
    spin.nPay += spin.nFeature1;
}

video1SourceTables trindlMachineTables()
{
    // The balloon bands by count: below, total, then three sets of `count` values.
    static const std::vector<int32_t> kBands[3] = {balloonValues(kFive, 5), balloonValues(kFour, 4),
                                                   balloonValues(kThree, 3)};
    // The returned record holds pointers into these arrays and vectors, so they are static and
    // outlive the call.
    static const namedValueTable kValues[] = {{"balloon5", kBands[0].data(), int32_t(kBands[0].size())},
                                              {"balloon4", kBands[1].data(), int32_t(kBands[1].size())},
                                              {"balloon3", kBands[2].data(), int32_t(kBands[2].size())}};
    static constexpr namedPayTable kPays[] = {{"trindl", &kTable}};
    video1SourceTables t{kPays, int(std::size(kPays))};
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
