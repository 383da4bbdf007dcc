// Machine 8027: twenty-five two-way lines, a bonus row on reels 3-5 paying
// a drawn multiplier, and the mushroom scatter whose spores the client
// reports before the spin. A report is this player's alone, counts on the
// player's next spin only and only within the allowance the server's own
// evaluation of that spin gives.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kMushroom = 0x40;
constexpr int kBonusRow = 18;

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

int32_t bonusMultiplier(SpinContext& spin)
{
    uint32_t a = word(spin, 0) % 100;
    if (a < 30)
        return 3;
    if (a < 50)
        return 4;
    uint32_t b = word(spin, 1) % 100;
    return b < 30 ? 10 : b < 55 ? 15 : b < 75 ? 20 : b < 90 ? 25 : 30;
}

} // namespace

int32_t getSporeMult(SpinContext& spin, int i)
{
    return i >= 0 && i < 15 ? int32_t(word(spin, i) % 9 + 1) : 0;
}

mchPIMMROT::mchPIMMROT() : linePayMachine(8027), paytable(table("paytable")) {}

void mchPIMMROT::UpdateSomeValues(int sub, int spores, int, int, int)
{
    if (sub == 139)
        g_NumSporesPlanted = spores;
}

void mchPIMMROT::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutPIMMROT(spin);
    // The report was for this spin; a later one needs a new report.
    g_NumSporesPlanted = 0;
}

void mchPIMMROT::PayoutPIMMROT(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayPIMMROT(spin, sym, line); },
        [](int, const uint32_t*) {});
    testMushroomScatter(spin);
}

int32_t mchPIMMROT::LinePayPIMMROT(SpinContext& spin, const uint32_t* sym, int line) const
{
    int32_t code = 0;
    const v2Row* row = twoWayRow(paytable, sym, code);
    if (!row)
        return 0;
    spin.bnsSLine[line] = code;
    int32_t pay = row->pay * spin.betpl;
    if (row == &paytable.rows[kBonusRow] && code == 8) {
        spin.firstScrCnt = line;
        spin.nFeature1 = bonusMultiplier(spin);
        pay += spin.nFeature1 * spin.betpl * 60;
    }
    return pay;
}

void mchPIMMROT::testMushroomScatter(SpinContext& spin)
{
    if (reelsShowing(spin, kMushroom, spin.posSpecial) >= 3)
        spin.nFeature2 = int32_t(word(spin, 0) % 5 + 3);
    if (spin.nFeature2 == 0)
        return;
    if (g_NumSporesPlanted < 0 || g_NumSporesPlanted > spin.nFeature2)
        g_NumSporesPlanted = 0;
    int32_t sum = 0;
    for (int i = 0; i < g_NumSporesPlanted; ++i)
        sum += getSporeMult(spin, i);
    spin.nPay += sum * spin.betpl * spin.lines;
}

} // namespace QV_SERVER_NS
