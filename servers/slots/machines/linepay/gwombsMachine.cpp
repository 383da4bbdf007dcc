// Machine 8030: two-way lines, free spins on a run of the free-spin symbol
// (drawn again by every trigger, the last standing) and a pick bonus on a
// run of the pick symbol (drawn once, paid on every line that shows it),
// all drawn by half words in line order.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kPick = 0x10, kFreeSpin = 0x200;

int runLength(int code)
{
    return code > 5 ? code - 5 : code;
}

// The rows the line crosses on the run's reels: from reel 1 for a left run,
// from reel 5 for a right one; -1 elsewhere.
void runRows(const lineShape& shape, int code, int32_t* rows)
{
    std::fill(rows, rows + 5, -1);
    int n = runLength(code);
    for (int i = 0; i < n; ++i) {
        int r = code > 5 ? 4 - i : i;
        rows[r] = shape[r];
    }
}

} // namespace

mchGWOMBS::mchGWOMBS() : linePayMachine(8030), payt(table("payt")) {}

void mchGWOMBS::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    PayoutGWombs(spin, result);
}

void mchGWOMBS::PayoutGWombs(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nRespin = 0; // free spins are granted through nFeature3 alone
    std::fill(std::begin(spin.bnsSpecial), std::end(spin.bnsSpecial), -1);
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    std::fill(std::begin(spin.posSpecial3), std::end(spin.posSpecial3), -1);
    spin.specialLine1 = spin.specialLine3 = -1;
    clearLinePayState(spin, clearing());
    draws.fill(spin, result);
    const lineShape* shapes = linePayShapes(data().lines);
    for (int line = 0; line < twoWayLinesToPlay(spin, data().lines); ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, shapes[line], sym);
        FreeSpinTest(spin, sym, shapes[line], line);
        spin.onScrItem[line] = Feature1Test(spin, sym, shapes[line], line);
        if (spin.onScrItem[line] == 0)
            spin.onScrItem[line] = twoWayLinePay(spin, payt, sym, spin.betpl, line);
        if (line < kVideoLineSlots)
            spin.g_linewon[line] = spin.onScrItem[line];
        spin.nPay += spin.onScrItem[line];
    }
}

void mchGWOMBS::FreeSpinTest(SpinContext& spin, const uint32_t* sym, const lineShape& shape, int line)
{
    int code = equalRun(sym, kFreeSpin);
    if (code == 0)
        return;
    spin.bnsSLine[line] = code;
    spin.specialLine3 = line;
    runRows(shape, code, spin.posSpecial3);
    spin.nFeature3 = GWombs_CalcFreeSpins(spin);
}

int32_t mchGWOMBS::Feature1Test(SpinContext& spin, const uint32_t* sym, const lineShape& shape, int line)
{
    int code = equalRun(sym, kPick);
    if (code == 0)
        return 0;
    if (spin.nFeature1 == 0) {
        spin.bnsSLine[line] = code;
        spin.specialLine1 = line;
        // A left run fills the rows from entry 0 up, a right run from entry 4 down.
        int32_t rows[5];
        runRows(shape, code, rows);
        std::copy(rows, rows + 5, spin.posSpecial);
        spin.nFeature1 = CalcFeature1(spin);
    }
    return spin.nFeature1;
}

int32_t mchGWOMBS::GWombs_CalcFreeSpins(SpinContext& spin)
{
    return draws.draw(spin, 5) * 5 + 5;
}

int32_t mchGWOMBS::CalcFeature1(SpinContext& spin)
{
    static constexpr int32_t kRange[5][2] = {{0, 0}, {0, 4}, {0, 7}, {3, 8}, {6, 9}};
    int32_t picks = draws.draw(spin, 4) + 1;
    int32_t total = 0;
    spin.bnsSpecial[0] = -1;
    for (int i = 1; i < 5; ++i) {
        if (i > picks) {
            spin.bnsSpecial[i] = -1;
            continue;
        }
        int32_t v = kRange[i][0] + draws.draw(spin, kRange[i][1] - kRange[i][0] + 1);
        spin.bnsSpecial[i] = v;
        total += v * spin.betpl * 10 + 50;
    }
    return total;
}

} // namespace QV_SERVER_NS
