// Machine 8022: twenty-five two-way lines with a wild, the pick bonus whose
// amounts this player reports before the spin (paid on every pick line),
// and the clock rounds drawn from the spin's words when three clocks show.
// At most six reports of at most 60 count between resets, and they belong
// to the player's next spin only.
#include "clientRoundMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kClock = 4;
constexpr int32_t kMostRounds = 6, kLargestAmount = 60;

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

} // namespace

mchBLISMO::mchBLISMO() : linePayMachine(8022), paytable(table("paytable")) {}

void mchBLISMO::UpdateSomeValues(int sub, int pick, int amount, int, int)
{
    if (sub == 135) {
        gBonusRounds = gBonusAmount = 0;
    } else if (sub == 136) {
        if (gBonusRounds >= kMostRounds || pick < 1 || pick > 18 || uint32_t(amount) > uint32_t(kLargestAmount))
            return;
        ++gBonusRounds;
        gBonusAmount += amount;
    }
}

void mchBLISMO::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutBLISMO(spin);
    // The reports were for this spin.
    gBonusRounds = gBonusAmount = 0;
}

void mchBLISMO::PayoutBLISMO(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayBLISMO(spin, sym, line); },
        [](int, const uint32_t*) {});
    playClockRounds(spin);
}

int32_t mchBLISMO::LinePayBLISMO(SpinContext& spin, const uint32_t* sym, int line) const
{
    int32_t code = 0;
    const v2Row* row = twoWayRow(paytable, sym, code);
    if (!row)
        return 0;
    const int32_t pay = row->pay * spin.betpl;
    const int32_t k = row->extra[0];
    if (k < 11) {
        spin.bnsSLine[line] = code;
        return pay;
    }
    // The pick row: its length as far as the run of equal symbols goes on.
    int32_t e = 0;
    if (code == k) {
        e = k - 10 + (sym[3] == sym[2]) + (sym[3] == sym[2] && sym[4] == sym[2]);
    } else {
        e = k - 5 + (sym[1] == sym[2]) + (sym[1] == sym[2] && sym[0] == sym[2]);
    }
    spin.bnsSLine[line] = e;
    spin.nFeature1 = 1;
    spin.firstScrCnt = line;
    return pay + gBonusAmount * spin.betpl;
}

void mchBLISMO::playClockRounds(SpinContext& spin)
{
    // Each visible position counts, two on one reel twice.
    int shown = 0;
    for (int i = 0; i < kVideoWindow; ++i)
        shown += (uint32_t(spin.RR[i]) & kClock) != 0;
    if (shown < 3)
        return;
    const int32_t a = int32_t(word(spin, 0) % 5), b = int32_t(word(spin, 2) % 5), j = int32_t(word(spin, 1) % 15);
    spin.compete[0] = a + 3;
    spin.compete[1] = b;
    spin.nFeature1 = 2;
    const int32_t t = spin.betpl * spin.lines;
    int32_t total = t * (b + 1);
    int next = 3, slot = 2;
    for (int32_t i = a + 2; i >= 1; --i) {
        if (i == j) {
            spin.compete[slot++] = 5;
            total *= 5;
            continue;
        }
        const int32_t v = int32_t(word(spin, next++) % 5);
        spin.compete[slot++] = v;
        total += t * (v + 1);
    }
    spin.nFeature2 = total;
    spin.nPay += total;
}

} // namespace QV_SERVER_NS
