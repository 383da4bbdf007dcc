// Machine 8114: the lines, the canvas picks, modern art and the spatters.
#include "preltomunkMachine.h"

#include <algorithm>
#include <iterator>

#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

// Pays one spin from the fifteen result words that evaluate copies into randLine. The line pays
// come first, and a line whose row code is 13 to 15 runs its canvas picks inside its own line pay,
// with the symbol count handed over through bnsSLine. Modern art and the spatter scatter then add
// their awards to nPay. The draws share the words rather than using them up: word 0 decides both
// the first canvas pick and the modern-art award.
constexpr uint32_t kArt = 0x20, kSpatter = 0x1000;
constexpr int kSquares = 12, kCollects = 5;
constexpr int kRoundSlot = 15, kFirstPickSlot = 16;

// One round of the canvas: twelve squares (0 a collect square), the five
// collect awards and their chances in 25, and the picks the round allows.
struct canvasRound {
    // Collect squares stand at the end of the list. The last rounds of kFour and kFive hold two of
    // them, the other rounds one.
    int32_t awards[kSquares];
    int32_t collects[kCollects];
    // Each row sums to 25, the range of the draw in calcCashCanvasAward. An edit must keep that
    // sum, or the last award takes up the difference.
    int32_t percentages[kCollects];
    // Stays below kSquares, at most 10 of 12, so a square is left for every pick of a round.
    int picks;
};

// Rounds 1-3 for three symbols, 1-4 for four, 1-5 for five.
constexpr canvasRound kThree[] = {
    {{5, 8, 10, 15, 20, 25, 30, 35, 40, 50, 75, 0}, {20, 25, 30, 35, 40}, {7, 12, 3, 2, 1}, 5},
    {{8, 10, 15, 20, 25, 30, 40, 50, 60, 75, 80, 0}, {25, 30, 35, 40, 50}, {7, 11, 4, 2, 1}, 6},
    {{10, 15, 20, 25, 30, 40, 50, 60, 75, 80, 100, 0}, {30, 35, 40, 50, 60}, {5, 6, 8, 4, 2}, 7},
};
constexpr canvasRound kFour[] = {
    {{15, 25, 35, 50, 60, 75, 80, 90, 100, 125, 150, 0}, {50, 60, 75, 80, 90}, {9, 10, 3, 2, 1}, 6},
    {{25, 30, 40, 50, 60, 75, 90, 100, 125, 150, 175, 0}, {60, 75, 80, 90, 100}, {7, 11, 4, 2, 1}, 7},
    {{30, 40, 50, 60, 75, 90, 100, 125, 150, 200, 250, 0}, {75, 80, 90, 100, 125}, {8, 11, 4, 1, 1}, 8},
    {{40, 50, 60, 75, 100, 125, 150, 200, 250, 300, 0, 0}, {80, 90, 100, 125, 150}, {7, 10, 4, 3, 1}, 8},
};
constexpr canvasRound kFive[] = {
    {{20, 30, 40, 50, 60, 75, 90, 100, 150, 200, 250, 0}, {100, 125, 150, 175, 200}, {8, 9, 5, 2, 1}, 7},
    {{30, 40, 50, 60, 75, 90, 100, 150, 200, 250, 400, 0}, {125, 150, 175, 200, 250}, {12, 8, 2, 2, 1}, 8},
    {{40, 50, 60, 75, 80, 90, 100, 150, 200, 250, 500, 0}, {150, 175, 200, 250, 300}, {6, 13, 4, 1, 1}, 8},
    {{50, 60, 75, 90, 100, 150, 200, 250, 400, 500, 750, 0}, {175, 200, 250, 300, 400}, {16, 4, 2, 2, 1}, 10},
    {{75, 100, 125, 150, 200, 250, 300, 400, 500, 1000, 0, 0}, {200, 250, 300, 400, 500}, {8, 13, 2, 1, 1}, 10},
};

// The cast to unsigned keeps the remainders taken from a word non-negative, so they can serve as
// indexes.
uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

} // namespace

mchDRUV08_PRELTOMUNK::mchDRUV08_PRELTOMUNK() : linePayMachine(8114), paytable(table("paytable")) {}

void mchDRUV08_PRELTOMUNK::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // Must come before the payout, because the canvas and modern-art draws read randLine and not
    // the result.
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutDRUV08_PreltoMunk(spin);
}

void mchDRUV08_PRELTOMUNK::PayoutDRUV08_PreltoMunk(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), kLinesSecond, data().lines,
        [&](int line, const uint32_t* sym) { return LinePayDRUV08_PreltoMunk(spin, sym, line); },
        [](int, const uint32_t*) {});
    CheckModernArt(spin);
    CheckSpatterScatter(spin);
}

int32_t mchDRUV08_PRELTOMUNK::LinePayDRUV08_PreltoMunk(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    int32_t code = row->extra[0];
    spin.bnsSLine[line] = code;
    int32_t pay = row->pay * spin.betpl;
    if (code >= 13 && code <= 15) {
        // Codes 13, 14 and 15 become 3, 4 and 5. This has to be stored before the call, since
        // calcCashCanvasBonus reads the symbol count back from this entry.
        spin.bnsSLine[line] = code - 10;
        pay += calcCashCanvasBonus(spin, line);
    }
    return pay;
}

bool mchDRUV08_PRELTOMUNK::GetCCAwardInfo(int symbols, int round, int32_t* awards, int32_t* collectAwards,
                                          int32_t* collectPercentages, int* picks)
{
    const canvasRound* rounds = symbols == 3 ? kThree : symbols == 4 ? kFour : symbols == 5 ? kFive : nullptr;
    // A count has as many rounds as symbols, so the symbol count is also the highest valid round.
    // The output lists are left untouched on failure.
    if (!rounds || round < 1 || round > symbols)
        return false;
    const canvasRound& r = rounds[round - 1];
    std::copy(std::begin(r.awards), std::end(r.awards), awards);
    std::copy(std::begin(r.collects), std::end(r.collects), collectAwards);
    std::copy(std::begin(r.percentages), std::end(r.percentages), collectPercentages);
    *picks = r.picks;
    return true;
}

// Draws one square with x % left. The same word also picks the collect award, through x % 25, when
// the square is a zero. The caller's awards list is changed, so it must be passed on from pick to
// pick within a round.
int32_t mchDRUV08_PRELTOMUNK::calcCashCanvasAward(SpinContext& spin, int, int pick, int32_t* awards,
                                                  const int32_t* collectAwards, const int32_t* collectPercentages,
                                                  int w)
{
    int left = kSquares - pick;
    if (left < 1 || w < 0 || w > 14)
        return 0;
    uint32_t x = word(spin, w);
    int i = int(x % uint32_t(left));
    if (awards[i] == 0) {
        // The collect square stays: the bonus ends with it.
        int32_t y = int32_t(x % 25);
        // Walks the chances down: with {7, 12, 3, 2, 1} and y = 20, y drops to 13, then to 1, and
        // 3 > 1 selects the third collect award.
        for (int j = 0; j < kCollects; ++j) {
            if (collectPercentages[j] > y)
                return -collectAwards[j];
            y -= collectPercentages[j];
        }
        return -collectAwards[kCollects - 1];
    }
    int32_t a = awards[i];
    // Closes the gap so that the unpicked squares fill the first left - 1 entries, which is the
    // range the next pick draws from.
    std::copy(awards + i + 1, awards + left, awards + i);
    return a;
}

// Plays round after round until a collect square ends the bonus or the count has no further round.
// Five symbols allow up to 43 picks (7 + 8 + 8 + 10 + 10), so bnsSLine is written up to entry 59,
// the closing zero included. A second canvas line in the same spin starts again at word 0 and
// overwrites the first line's record.
int32_t mchDRUV08_PRELTOMUNK::calcCashCanvasBonus(SpinContext& spin, int line)
{
    const int n = spin.bnsSLine[line];
    spin.nFeature1 = line + 1;
    int32_t total = 0;
    int w = 0, o = kFirstPickSlot, round = 1, lastRound = 0;
    int32_t awards[kSquares], collects[kCollects], percentages[kCollects];
    int picks = 0;
    // The lists are loaded afresh for each round, which puts back the squares removed in the round
    // before.
    for (; round <= 5 && GetCCAwardInfo(n, round, awards, collects, percentages, &picks); ++round) {
        lastRound = round;
        for (int p = 0; p < picks; ++p) {
            // Fifteen words serve more picks than that, so the sixteenth pick starts over at word
            // 0.
            if (w > 14)
                w = 0;
            int32_t a = calcCashCanvasAward(spin, round, p, awards, collects, percentages, w++);
            // Collect awards are recorded with their minus sign, which marks the end of the picks.
            spin.bnsSLine[o++] = a;
            if (a > 0) {
                total += a;
                continue;
            }
            total -= a; // a collect adds its amount and ends the bonus
            spin.bnsSLine[kRoundSlot] = round;
            return total * spin.betpl;
        }
    }
    spin.bnsSLine[kRoundSlot] = lastRound;
    // Without a collect there is no negative entry to end the list, so a zero closes it.
    spin.bnsSLine[o] = 0;
    return total * spin.betpl;
}

void mchDRUV08_PRELTOMUNK::CheckModernArt(SpinContext& spin)
{
    int32_t rows[kVideoReels];
    reelsShowing(spin, kArt, rows);
    // Needs the symbol on reels 1, 3 and 5 in any row; reels 2 and 4 do not matter.
    if (rows[0] >= 0 && rows[2] >= 0 && rows[4] >= 0)
        spin.nPay += calcModernArtBonus(spin);
}

int32_t mchDRUV08_PRELTOMUNK::calcModernArtBonus(SpinContext& spin)
{
    static constexpr int32_t modernArtWeights[8] = {20, 30, 45, 30, 10, 8, 7, 4};
    static constexpr int32_t modernArtValues[8] = {5, 7, 10, 12, 15, 20, 25, 30};
    // The weights sum to 154 and the draw takes 155 values: the last one
    // falls through the walk to the first value.
    int32_t r = int32_t(word(spin, 0) % 155);
    int k = 0;
    // For r = 60 the walk leaves 40, then 10, and 45 > 10 stops at the third value, 10 times the
    // total bet.
    for (int i = 0; i < 8; ++i) {
        if (modernArtWeights[i] > r) {
            k = i;
            break;
        }
        r -= modernArtWeights[i];
    }
    int32_t award = modernArtValues[k] * spin.betpl * spin.lines;
    spin.compete[0] = award;
    spin.nFeature2 = award;
    return award;
}

void mchDRUV08_PRELTOMUNK::CheckSpatterScatter(SpinContext& spin)
{
    // The rows go to posSpecial even when fewer than three reels show the symbol and nothing is
    // paid.
    int reels = reelsShowing(spin, kSpatter, spin.posSpecial);
    int32_t times = reels == 3 ? 3 : reels == 4 ? 10 : reels == 5 ? 100 : 0;
    if (times == 0)
        return;
    int32_t award = times * spin.betpl * spin.lines;
    spin.nPay += award;
    spin.nFeature3 = award;
}

} // namespace QV_SERVER_NS
