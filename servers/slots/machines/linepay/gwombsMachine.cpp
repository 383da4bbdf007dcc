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

int runLength(int code) { return code > 5 ? code - 5 : code; }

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

void mchGWOMBS::evaluate(const tag_SLOTS_RESULT& result) { PayoutGWombs(result); }

void mchGWOMBS::PayoutGWombs(const tag_SLOTS_RESULT& result)
{
    nRespin = 0;  // free spins are granted through nFeature3 alone
    std::fill(std::begin(bnsSpecial), std::end(bnsSpecial), -1);
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    std::fill(std::begin(posSpecial3), std::end(posSpecial3), -1);
    specialLine1 = specialLine3 = -1;
    clearLinePayState(clearing());
    draws.fill(result);
    const lineShape* shapes = linePayShapes(data().lines);
    for (int line = 0; line < twoWayLinesToPlay(data().lines); ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(shapes[line], sym);
        FreeSpinTest(sym, shapes[line], line);
        onScrItem[line] = Feature1Test(sym, shapes[line], line);
        if (onScrItem[line] == 0)
            onScrItem[line] = twoWayLinePay(payt, sym, betpl, line);
        if (line < kVideoLineSlots)
            g_linewon[line] = onScrItem[line];
        nPay += onScrItem[line];
    }
}

void mchGWOMBS::FreeSpinTest(const uint32_t* sym, const lineShape& shape, int line)
{
    int code = equalRun(sym, kFreeSpin);
    if (code == 0)
        return;
    bnsSLine[line] = code;
    specialLine3 = line;
    runRows(shape, code, posSpecial3);
    nFeature3 = GWombs_CalcFreeSpins();
}

int32_t mchGWOMBS::Feature1Test(const uint32_t* sym, const lineShape& shape, int line)
{
    int code = equalRun(sym, kPick);
    if (code == 0)
        return 0;
    if (nFeature1 == 0) {
        bnsSLine[line] = code;
        specialLine1 = line;
        // A left run fills the rows from entry 0 up, a right run from entry 4 down.
        int32_t rows[5];
        runRows(shape, code, rows);
        std::copy(rows, rows + 5, posSpecial);
        nFeature1 = CalcFeature1();
    }
    return nFeature1;
}

int32_t mchGWOMBS::GWombs_CalcFreeSpins() { return draws.draw(5) * 5 + 5; }

int32_t mchGWOMBS::CalcFeature1()
{
    static constexpr int32_t kRange[5][2] = {{0, 0}, {0, 4}, {0, 7}, {3, 8}, {6, 9}};
    int32_t picks = draws.draw(4) + 1;
    int32_t total = 0;
    bnsSpecial[0] = -1;
    for (int i = 1; i < 5; ++i) {
        if (i > picks) {
            bnsSpecial[i] = -1;
            continue;
        }
        int32_t v = kRange[i][0] + draws.draw(kRange[i][1] - kRange[i][0] + 1);
        bnsSpecial[i] = v;
        total += v * betpl * 10 + 50;
    }
    return total;
}

} // namespace QV_SERVER_NS
