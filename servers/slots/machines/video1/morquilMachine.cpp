// Machine 5001: nine lines over its pay rows, a run scatter, a pick of two to
// six prizes out of twelve on reels 1, 3 and 5, and a three-symbol prize on
// reels 2-4. It carries no jackpot: its top combination on the ninth line
// pays like any top award (the line stays marked for the client).
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kWild = 0x2;
// Counts from zero: the ninth line.
constexpr int kTopLine = 8;
constexpr int32_t kTopPay = 10000;

struct morquilRows {
    payRow rows[58] = {};
    int n = 0;
    // Row order is match order, so the constructor below must add rows in the order they are to be
    // tried.
    constexpr void add(uint32_t m, int k, int32_t p) { rows[n++] = X(m, k, p); }
    // S x k plain, then S' (with the wild) at twice the pay.
    constexpr void pair(uint32_t m, int k, int32_t p)
    {
        // The plain row goes first: five plain 0x4 also fit mask 0x6 and would otherwise take 400
        // instead of 200.
        add(m, k, p);
        add(m | kWild, k, 2 * p);
    }
    constexpr morquilRows()
    {
        add(0x1, 5, 10000);
        add(0x1, 4, 500);
        add(0x1, 3, 50);
        add(0x1, 2, 5);
        add(kWild, 5, 10000);
        // Stands ahead of the five-reel pairs, since four wilds and a 0x4 also fit 0x6 x 5, which
        // pays only 400.
        add(kWild, 4, 500);
        const std::pair<uint32_t, int32_t> five[] = {{0x4, 200},  {0x8, 200},  {0x10, 200},
                                                     {0x20, 150}, {0x40, 100}, {0x80, 50}};
        for (auto [m, p] : five)
            pair(m, 5, p);
        const std::pair<uint32_t, int32_t> four[] = {{0x4, 50}, {0x8, 50}, {0x10, 50}, {0x20, 40}, {0x40, 25}};
        for (auto [m, p] : four)
            pair(m, 4, p);
        // Placed before the 0x80 fours because three wilds and a 0x80 would get only 30 there.
        add(kWild, 3, 50);
        pair(0x80, 4, 15);
        const std::pair<uint32_t, int32_t> three[] = {{0x4, 20},  {0x8, 20}, {0x10, 15},
                                                      {0x20, 10}, {0x40, 5}, {0x80, 5}};
        for (auto [m, p] : three)
            pair(m, 3, p);
        add(kWild, 2, 5);
        pair(0x4, 2, 2);
        // These masks share no bit with the rows above, so pays can start high again. 0x700
        // accepts a mix of the three symbols: four 0x400 and a 0x100 reach 0x700 x 5 for 50 before
        // 0x400 x 4 for 30.
        const struct {
            uint32_t m;
            int k;
            int32_t p;
        } tail[] = {{0x100, 5, 150}, {0x200, 5, 100}, {0x400, 5, 75}, {0x100, 4, 50}, {0x700, 5, 50}, {0x200, 4, 40},
                    {0x100, 3, 30},  {0x400, 4, 30},  {0x200, 3, 20}, {0x700, 4, 15}, {0x400, 3, 10}, {0x700, 3, 5}};
        for (const auto& t : tail)
            add(t.m, t.k, t.p);
    }
};
constexpr morquilRows kRows;
static_assert(kRows.n == 58);
constexpr lineTable kTable{kRows.rows, 58, kTopPay};

// Multiples of the total bet; a prize can be picked once per feature.
constexpr int32_t pcwin[12] = {20, 10, 8, 5, 5, 4, 4, 3, 3, 3, 2, 2};
// Running bound out of 100, multiple of the total bet, and the number stored in firstScrCnt.
constexpr int16_t frondletsprob[10][3] = {{11, 2, 10}, {27, 3, 9}, {42, 3, 8}, {58, 4, 7},  {72, 4, 6},
                                          {84, 5, 5},  {91, 6, 4}, {97, 8, 3}, {99, 10, 2}, {100, 25, 1}};

void scatterFC(SpinContext& spin)
{
    // Indexed by run length; here a run of two already pays twice the total bet.
    static constexpr int32_t kRunPay[6] = {0, 0, 2, 10, 20, 100};
    int32_t pos[kVideoReels];
    spin.nPay += kRunPay[adjacentRun(scanScatter(spin, 0x800, pos), true)] * totalBet(spin);
}

void scatterPC(SpinContext& spin)
{
    spin.randph2 = 0;
    if (scanScatter(spin, 0x1000, spin.posSpecial, 0b10101) != 0b10101) {
        spin.nFeature1 = 0;
        return;
    }
    // Gives 2 to 5 picks, before the possible extra one.
    const int k = reduceWord(spin.onScrItem[0], 4) + 2;
    static constexpr struct {
        int32_t modulus, most; // an extra pick when randph1 mod modulus <= most
    } kExtra[4] = {{7, 0}, {4, 0}, {3, 0}, {14, 4}};
    // The chance of an extra pick depends on k: 1 in 7, 1 in 4, 1 in 3, then 5 in 14. With k = 5
    // and a remainder of 3, six prizes are picked.
    spin.randph1 = reduceWord(spin.randph1, kExtra[k - 2].modulus);
    spin.randph2 = spin.randph1 <= kExtra[k - 2].most ? 1 : 0;
    const int picks = k + spin.randph2;
    // Entry 0 now holds the count and entries 1 to picks the prizes, so six picks fill all seven
    // loaded entries.
    spin.onScrItem[0] = picks;
    spin.nFeature1 = pickWithoutReplacement(pcwin, 12, spin.onScrItem + 1, picks) * totalBet(spin);
    for (int i = 1; i <= picks; ++i)
        spin.onScrItem[i] *= totalBet(spin);
}

void scatterCF(SpinContext& spin)
{
    if (scanScatter(spin, 0x2000, spin.posSpecial2, 0b01110) != 0b01110) {
        // Clears the random word, which payout would otherwise add as a win.
        spin.nFeature2 = 0;
        return;
    }
    spin.nFeature2 = reduceWord(spin.nFeature2, 100);
    // A reduced word of 60 lies between bounds 58 and 72, so that row pays 4 times the total bet
    // and sets firstScrCnt to 6.
    const int16_t* row = weightedDraw(spin.nFeature2, &frondletsprob[0][0], 10, 3, 100);
    spin.firstScrCnt = row[2];
    spin.nFeature2 = row[1] * totalBet(spin);
}

} // namespace

mchMORQUIL::mchMORQUIL(const ReelNode* strips, const int32_t* steer)
    : videoMachine(*findVideoClass(5001), strips, steer)
{
}
const lineTable& mchMORQUIL::lines()
{
    return kTable;
}

void mchMORQUIL::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // Ten words are used in all. They must be in place before the scatter functions run, as those
    // draw from these same fields.
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    spin.randph1 = result.words[2];
    for (int i = 0; i < 7; ++i)
        spin.onScrItem[i] = result.words[3 + i];
    spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    payVideoLines(spin, kLineSetA, videoInfo().lines, [&spin](int line, const uint32_t* s) {
        // Dividing by betpl recovers the row's pay: 50000 at betpl 5 is 10000. The test for betpl
        // above zero guards that division.
        int32_t pay = firstMatchPay(spin, kTable, s, spin.betpl);
        // No meter stands behind this line: its top pays as a top award.
        if (line == kTopLine && spin.betpl > 0 && pay / spin.betpl == kTopPay)
            spin.linewithJP = kTopLine;
        return pay;
    });
    scatterFC(spin);
    scatterPC(spin);
    scatterCF(spin);
    // scatterFC has already added its own pay; the other two leave theirs in these fields.
    spin.nPay += spin.nFeature1 + spin.nFeature2;
}

video1SourceTables morquilMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"morquil", &kTable}};
    // Ten rows of three, the same shape scatterCF passes to its draw.
    static constexpr namedDrawTable kDraws[] = {{"frondletsprob", &frondletsprob[0][0], 10, 3}};
    static constexpr namedValueTable kValues[] = {namedValues("pcwin", pcwin)};
    video1SourceTables t{kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
