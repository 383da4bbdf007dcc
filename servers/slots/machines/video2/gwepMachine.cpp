// The adjacent chip scatter and the waitress's two kinds of picks.
#include "gwepMachine.h"

#include <algorithm>
#include <iterator>

#include "codedLines.h"

namespace QV_SERVER_NS {

namespace {

// Pays the coded lines as their rows stand, then two scatters worked out in multiples of the total
// bet. payCodedLines has to run before the scatters because it clears nFeature1 and nFeature3,
// which they fill and evaluate adds at the end. The waitress bonus turns the words in onScrItem
// into its results in place, so a second call in the same spin would draw from results instead of
// words.
constexpr int kReelsOneToThree = 0x7;

// Pick counts: (bound, picks of kind A, picks of kind B); the first bound
// above the draw gives the row.
struct pickCount {
    int32_t bound, a, b;
};

constexpr pickCount f1BnsT1[] = {{100, 2, 0}, {125, 1, 1}, {225, 3, 0}, {255, 2, 1}, {285, 1, 2}};
constexpr pickCount f1BnsT2[] = {{95, 3, 0},  {125, 2, 1}, {145, 1, 2}, {240, 4, 0},
                                 {260, 3, 1}, {270, 2, 2}, {275, 1, 3}};
// Bounds must rise, a row's chance being its gap from the one before: the second row has 15 in
// 437. No row may exceed ten picks, because evaluate loads twelve words and the first two choose
// the row.
constexpr pickCount f1BnsT3[] = {
    {100, 4, 0}, {115, 3, 1}, {130, 2, 2}, {145, 1, 3},  {245, 5, 0}, {257, 4, 1}, {277, 3, 2},
    {289, 2, 3}, {339, 6, 0}, {343, 5, 1}, {351, 4, 2},  {357, 3, 3}, {360, 2, 4}, {362, 1, 5},
    {392, 7, 0}, {397, 6, 1}, {400, 5, 2}, {403, 4, 3},  {405, 3, 4}, {407, 2, 5}, {408, 1, 6},
    {418, 8, 0}, {420, 7, 1}, {422, 6, 2}, {424, 5, 3},  {426, 4, 4}, {428, 4, 4}, {430, 5, 3},
    {431, 9, 0}, {432, 7, 2}, {433, 6, 3}, {434, 10, 0}, {435, 9, 1}, {436, 7, 3}, {437, 5, 5},
};

// (bound, value a total-bet coin).
constexpr int32_t casinoBT[][2] = {{25, 2}, {50, 3}, {75, 4}, {100, 5}, {115, 6}, {130, 7}, {142, 10}};
constexpr int32_t rollerBT[][2] = {{18, 7}, {36, 10}, {46, 15}, {53, 20}, {56, 30}, {57, 40}};

template <size_t N>
const pickCount& pickRow(const pickCount (&t)[N], int32_t word)
{
    // The last bound is the modulus, so the loop finds a row for any word: in f1BnsT1 a remainder
    // of 110 passes 100 and stops at 125, one pick of each kind.
    const int32_t r = reduceWord(word, t[N - 1].bound);
    for (const pickCount& p : t)
        if (p.bound > r)
            return p;
    return t[N - 1];
}

template <size_t N>
int32_t valueOf(const int32_t (&t)[N][2], int32_t word)
{
    const int32_t r = reduceWord(word, t[N - 1][0]);
    for (const auto& row : t)
        if (row[0] > r)
            return row[1];
    return t[N - 1][1];
}

// The first run of three or more adjacent reels among `shown`: its first
// reel and length (0 when there is none).
int firstLongRun(int shown, int& first)
{
    int start = 0, length = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        if (shown & (1 << r)) {
            if (length++ == 0)
                start = r;
            continue;
        }
        // A gap ends the search only after a long enough run; a shorter one is dropped. Chips on
        // reels 0, 2, 3 and 4 give first 2 and length 3.
        if (length >= 3)
            break;
        length = 0;
    }
    first = start;
    return length >= 3 ? length : 0;
}

} // namespace

void scatterCHIPS(SpinContext& spin)
{
    spin.nFeature3 = 0;
    const int shown = scanScatter(spin, mchGWEP::kChips, spin.posSpecial2, kAllReels, scatterMatch::equal);
    if (scatterCount(shown) < 3)
        return;
    int first = 0;
    const int run = firstLongRun(shown, first);
    if (run == 0)
        return;
    spin.compete[0] = run;
    spin.nFeature3 = (run == 3 ? 2 : run == 4 ? 10 : 20) * codedStake(spin);
    // A chip outside the paying run loses its position, so only the reels that paid stay marked.
    for (int r = 0; r < kVideoReels; ++r)
        if (r < first || r >= first + run)
            spin.posSpecial2[r] = -1;
}

void scatterWAITRESS(SpinContext& spin)
{
    spin.nFeature1 = 0;
    if (scanScatter(spin, mchGWEP::kWaitress, spin.posSpecial, kReelsOneToThree, scatterMatch::equal) ==
        kReelsOneToThree)
        calWaitressBonus(spin);
}

void calWaitressBonus(SpinContext& spin)
{
    // Both choosing words are read before the pick counts overwrite them below.
    const int32_t t = reduceWord(spin.onScrItem[0], 3);
    const pickCount& row = t == 0   ? pickRow(f1BnsT1, spin.onScrItem[1])
                           : t == 1 ? pickRow(f1BnsT2, spin.onScrItem[1])
                                    : pickRow(f1BnsT3, spin.onScrItem[1]);
    spin.onScrItem[0] = row.a;
    spin.onScrItem[1] = row.b;
    const int32_t stake = codedStake(spin);
    spin.nFeature1 = 0;
    for (int32_t i = 0; i < row.a + row.b; ++i) {
        // Kind A picks come first: with counts 2 and 1, words 2 and 3 go through casinoValue and
        // word 4 through rollerValue. A casino word of 60 stops at bound 75 and becomes 4 times
        // the stake.
        int32_t& pick = spin.onScrItem[2 + i];
        pick = (i < row.a ? casinoValue(pick) : rollerValue(pick)) * stake;
        spin.nFeature1 += pick;
    }
}

int32_t casinoValue(int32_t w)
{
    return valueOf(casinoBT, w);
}

int32_t rollerValue(int32_t w)
{
    return valueOf(rollerBT, w);
}

mchGWEP::mchGWEP() : video2Machine(8003), payt(table("payt")) {}

void mchGWEP::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 12, spin.onScrItem);
    PayoutGWEP(spin);
    spin.nPay += spin.nFeature1 + spin.nFeature3;
}

void mchGWEP::PayoutGWEP(SpinContext& spin)
{
    payCodedLines(spin, payt, [](int, int32_t pay) { return pay; });
    scatterCHIPS(spin);
    scatterWAITRESS(spin);
}

} // namespace QV_SERVER_NS
