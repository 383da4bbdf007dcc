// The stream lives in bnsSLine[25..44], where the client reads the words;
// draws past its forty numbers read the zeroed words after it and give 0,
// and a draw that would leave bnsSLine gives 0 as well.
#include "grovMachine.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

// Pays each line either a feature total or its table row, with the features drawing from one
// shared number stream. evaluate fills the stream, then tests each line for free spins, piles,
// picks and last the pay table. Each draw advances rndNumIndex, so the order of lines and tests
// decides which numbers a feature gets. The entries of bnsSLine below this index hold the line
// codes, so the line count must not pass 25.
constexpr int kStreamAt = 25;

struct subject {
    int32_t id, weight, value;
};
// The weights sum to 100, the modulus CalcFeature2 draws with, so a row is found for any draw;
// change one and another must make up the difference.
constexpr subject gFeature2SubjectData[8] = {{3, 20, 1}, {4, 20, 1}, {7, 15, 2}, {5, 15, 2},
                                             {1, 10, 3}, {6, 10, 3}, {0, 5, 6},  {2, 5, 6}};

// Length of a run of exactly x: 3-5 from the left, 8-10 from the right.
int runCode(const uint32_t* s, uint32_t x)
{
    return equalRun(s, x);
}

void recordRun(int line, int code, int32_t* pos)
{
    // Code 9 is a run of four from the right, so reels 4, 3, 2 and 1 are recorded.
    int n = code > 5 ? code - 5 : code;
    for (int i = 0; i < n; ++i) {
        int r = code > 5 ? 4 - i : i;
        pos[r] = kLinesTwentyFive[line][r];
    }
}

int32_t featureLine(SpinContext& spin, const uint32_t* s, int line, uint32_t x, int32_t& total, int32_t& specialLine,
                    int32_t* pos, int32_t (*draw)(SpinContext&, int))
{
    int code = runCode(s, x);
    if (code == 0)
        return 0;
    spin.bnsSLine[line] = code;
    // A zero total means not drawn yet. The first line with the run draws and is recorded; later
    // ones return the same total without touching the stream.
    if (total == 0) {
        specialLine = line;
        recordRun(line, code, pos);
        total = draw(spin, code > 5 ? code - 5 : code);
    }
    return total;
}

} // namespace

void FillRndNums(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.rndNumIndex = 0;
    std::copy(result.words, result.words + 20, spin.bnsSLine + kStreamAt);
}

uint32_t GetRndNum(SpinContext& spin, uint32_t n)
{
    // Each word yields its low half, then its high half: draw 3 reads the high half of word 26.
    // The index advances even when the result is 0.
    int i = spin.rndNumIndex++;
    size_t word = size_t(kStreamAt + i / 2);
    if (word >= std::size(spin.bnsSLine) || n == 0)
        return 0;
    uint32_t w = uint32_t(spin.bnsSLine[word]);
    uint32_t v = i % 2 == 0 ? (w & 0xFFFF) : (w >> 16);
    return v % n;
}

int32_t CalcFeature1(SpinContext& spin)
{
    int32_t a[5] = {0, 0, 0, 0, 0};
    uint32_t n = 5;
    for (;;) {
        for (uint32_t i = 0; i < n; ++i)
            a[i] += int32_t(GetRndNum(spin, 3)) + 1;
        --n;
        // The stop draw, one chance in four, comes before the merge, so stopping pays only what
        // pile 0 holds. Otherwise the last pile joins one of those left, and after four rounds
        // pile 0 has everything. An exhausted stream draws 0 and ends the loop here.
        if (GetRndNum(spin, 4) == 0)
            break;
        uint32_t j = GetRndNum(spin, n);
        a[j] += a[n];
        a[n] = 0;
        if (n <= 1)
            break;
    }
    return a[0] * spin.betpl * 25;
}

int32_t CalcFeature2(SpinContext& spin, int runLength)
{
    int32_t picks = 0;
    for (int i = 0; i < runLength; ++i)
        picks += int32_t(GetRndNum(spin, 5)) + 1;
    int32_t total = 0;
    for (int p = 0; p < picks; ++p) {
        // Starting the bound at -1 makes the running sums inclusive: a draw of 19 still falls in
        // the first row, and 20 goes to the second.
        int32_t r = int32_t(GetRndNum(spin, 100)), bound = -1;
        for (const subject& s : gFeature2SubjectData) {
            bound += s.weight;
            if (bound >= r) {
                total += s.value * spin.betpl * 6;
                break;
            }
        }
    }
    return total;
}

int32_t CalcFreeSpins(SpinContext& spin)
{
    return int32_t(GetRndNum(spin, 7)) + 9;
}

mchGROV::mchGROV() : video2Machine(8012), payt(table("payt")) {}

int32_t mchGROV::respinsGranted(const SpinContext& spin, bool) const
{
    return spin.nFeature3;
}

void mchGROV::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    clearTwoWayState(spin, {});
    FillRndNums(spin, result);
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    std::fill(std::begin(spin.posSpecial3), std::end(spin.posSpecial3), -1);
    int n = twoWayLinesToPlay(spin, data().lines);
    for (int line = 0; line < n; ++line) {
        uint32_t s[kV2Reels];
        lineSymbols(spin, kLinesTwentyFive[line], s);
        // Unlike piles and picks, this run leaves v alone, so the line still goes on to the pay
        // table. A later run replaces the free spins rather than adding to them.
        if (int code = runCode(s, kFreeSpins)) {
            spin.bnsSLine[line] = code;
            spin.specialLine3 = line;
            recordRun(line, code, spin.posSpecial3);
            spin.nFeature3 = CalcFreeSpins(spin);
        }
        int32_t v = featureLine(spin, s, line, kPiles, spin.nFeature1, spin.specialLine1, spin.posSpecial,
                                [](SpinContext& c, int) { return CalcFeature1(c); });
        if (v == 0)
            v = featureLine(spin, s, line, kPicks, spin.nFeature2, spin.specialLine2, spin.posSpecial2, CalcFeature2);
        if (v == 0) {
            const v2Row* row = twoWayRow(payt, s, spin.bnsSLine[line]);
            v = row ? row->pay * spin.betpl : 0;
        }
        spin.onScrItem[line] = v;
        spin.nPay += v;
    }
}

} // namespace QV_SERVER_NS
