// Machine 8015: two-way lines with a wild for the nine paying symbols, a
// talon multiplier on reels 1, 3 and 5, free spins and a cliff climb on
// runs of their exact symbols. The first trigger of a feature draws it;
// later lines of the spin reuse the draw.
#include "linePayMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

// Pays two-way lines and tests them for three features, each of which marks its line in a second
// plane of bnsSLine, 25 places up. A feature's draw is kept in its own nFeature field, where zero
// means not drawn yet, so every draw must come out nonzero. The talon and the cliff pay again on
// each line that triggers them, while free spins only set a count.
constexpr uint32_t kFreeSpin = 0x200, kTalon = 0x400, kCliff = 0x800;
constexpr int kPlane2 = 25;

// Climb steps, two bits each from the low end: 1 a small prize, 2 a ledge,
// 3 the end.
struct climb {
    uint32_t steps = 0;
    int count = 0, word = 0;
    // The longest climb takes eight steps and seven words, so it fits the 32 bits and the fifteen
    // words of the spin.
    void add(uint32_t s) { steps |= s << (2 * count++); }
    uint32_t next(SpinContext& spin) { return uint32_t(spin.randLine[word++]); }
};

void thirdLedge(SpinContext& spin, climb& c)
{
    uint32_t w = c.next(spin);
    if (w % 3 == 0)
        return c.add(3);
    if (w % 3 == 1)
        return c.add(2);
    c.add(1);
    c.add(c.next(spin) % 2 == 0 ? 3 : 2);
}

} // namespace

// The first ledge is always reached, so the code is never 0. The shortest climb, a ledge and then
// the end, is 2 + 3 x 4 = 14.
int32_t noskretClimbCode(SpinContext& spin)
{
    climb c;
    if (c.next(spin) % 3 == 0) {
        c.add(2);
    } else {
        c.add(1);
        if (c.next(spin) % 2 != 0)
            c.add(1);
        c.add(2);
    }
    uint32_t w = c.next(spin);
    if (w % 4 == 0) {
        c.add(3);
    } else if (w % 4 == 1) {
        c.add(2);
        thirdLedge(spin, c);
    } else {
        c.add(1);
        w = c.next(spin);
        if (w % 3 == 0) {
            c.add(3);
        } else if (w % 3 == 1) {
            c.add(2);
            thirdLedge(spin, c);
        } else {
            c.add(1);
            if (c.next(spin) % 2 == 0) {
                c.add(3);
            } else {
                c.add(2);
                thirdLedge(spin, c);
            }
        }
    }
    return int32_t(c.steps);
}

// Stops at the end step or at the empty bits above the last ledge. Five small prizes and two
// ledges come to 250 at most, so only a third ledge reaches 300 and earns the extra 150: the steps
// 2, 2, 2 pay 450 x betpl.
int32_t getCliffPayout(SpinContext& spin, int32_t code)
{
    int32_t sum = 0;
    for (uint32_t steps = uint32_t(code); (steps & 3) == 1 || (steps & 3) == 2; steps >>= 2)
        sum += (steps & 3) == 1 ? 10 : 100;
    return (sum < 300 ? sum : sum + 150) * spin.betpl;
}

mchNOSKRET::mchNOSKRET() : linePayMachine(8015), paytable(table("paytable")) {}

void mchNOSKRET::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutNOSKRET(spin);
}

void mchNOSKRET::PayoutNOSKRET(SpinContext& spin)
{
    spin.nRespin = 0; // free spins are granted through nFeature3 alone
    payLinePayLines(
        spin, clearing(), data().lines,
        [&](int line, const uint32_t* sym) { return twoWayLinePay(spin, paytable, sym, spin.betpl, line); },
        [&spin](int line, const uint32_t* sym) {
            TestTalonMultiplier(spin, sym, line);
            TestFreeSpins(spin, sym, line);
            TestCliffBonus(spin, sym, line);
        });
}

void mchNOSKRET::TestTalonMultiplier(SpinContext& spin, const uint32_t* sym, int line)
{
    if (sym[0] != kTalon || sym[2] != kTalon || sym[4] != kTalon)
        return;
    spin.bnsSLine[kPlane2 + line] = 1;
    if (spin.nFeature1 == 0)
        for (int k = 0; k < 3; ++k)
            spin.nFeature1 = spin.nFeature1 * 256 + int32_t(uint32_t(spin.randLine[k]) % 33 + 1);
    // Three values of 1 to 33 sit in one byte each, the first highest. Values 1, 33 and 1 pack to
    // 73985 and pay 35 x betpl.
    int32_t pay = ((spin.nFeature1 >> 16) + ((spin.nFeature1 >> 8) & 0xFF) + (spin.nFeature1 & 0xFF)) * spin.betpl;
    spin.bnsSLine[line] = 135;
    spin.nPay += pay;
    spin.onScrItem[line] = pay;
}

void mchNOSKRET::TestFreeSpins(SpinContext& spin, const uint32_t* sym, int line)
{
    int code = equalRun(sym, kFreeSpin);
    if (code == 0)
        return;
    spin.bnsSLine[kPlane2 + line] = 3;
    // The count is 5 to 15, and further triggers in the spin leave it as it is.
    if (spin.nFeature3 == 0)
        spin.nFeature3 = int32_t(uint32_t(spin.randLine[0]) % 11 + 5);
    spin.bnsSLine[line] = code;
}

void mchNOSKRET::TestCliffBonus(SpinContext& spin, const uint32_t* sym, int line)
{
    int code = equalRun(sym, kCliff);
    if (code == 0)
        return;
    spin.bnsSLine[kPlane2 + line] = 2;
    if (spin.nFeature2 == 0)
        spin.nFeature2 = noskretClimbCode(spin);
    int32_t amount = getCliffPayout(spin, spin.nFeature2);
    spin.bnsSLine[line] = code;
    spin.onScrItem[line] = amount;
    spin.nPay += amount;
}

} // namespace QV_SERVER_NS
