// Machine 8015: two-way lines with a wild for the nine paying symbols, a
// talon multiplier on reels 1, 3 and 5, free spins and a cliff climb on
// runs of their exact symbols. The first trigger of a feature draws it;
// later lines of the spin reuse the draw.
#include "linePayMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kFreeSpin = 0x200, kTalon = 0x400, kCliff = 0x800;
constexpr int kPlane2 = 25;

// Climb steps, two bits each from the low end: 1 a small prize, 2 a ledge,
// 3 the end.
struct climb {
    uint32_t steps = 0;
    int count = 0, word = 0;
    void add(uint32_t s) { steps |= s << (2 * count++); }
    uint32_t next() { return uint32_t(randLine[word++]); }
};

void thirdLedge(climb& c)
{
    uint32_t w = c.next();
    if (w % 3 == 0)
        return c.add(3);
    if (w % 3 == 1)
        return c.add(2);
    c.add(1);
    c.add(c.next() % 2 == 0 ? 3 : 2);
}

} // namespace

int32_t noskretClimbCode()
{
    climb c;
    if (c.next() % 3 == 0) {
        c.add(2);
    } else {
        c.add(1);
        if (c.next() % 2 != 0)
            c.add(1);
        c.add(2);
    }
    uint32_t w = c.next();
    if (w % 4 == 0) {
        c.add(3);
    } else if (w % 4 == 1) {
        c.add(2);
        thirdLedge(c);
    } else {
        c.add(1);
        w = c.next();
        if (w % 3 == 0) {
            c.add(3);
        } else if (w % 3 == 1) {
            c.add(2);
            thirdLedge(c);
        } else {
            c.add(1);
            if (c.next() % 2 == 0) {
                c.add(3);
            } else {
                c.add(2);
                thirdLedge(c);
            }
        }
    }
    return int32_t(c.steps);
}

int32_t getCliffPayout(int32_t code)
{
    int32_t sum = 0;
    for (uint32_t steps = uint32_t(code); (steps & 3) == 1 || (steps & 3) == 2; steps >>= 2)
        sum += (steps & 3) == 1 ? 10 : 100;
    return (sum < 300 ? sum : sum + 150) * betpl;
}

mchNOSKRET::mchNOSKRET() : linePayMachine(8015), paytable(table("paytable")) {}

void mchNOSKRET::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    PayoutNOSKRET();
}

void mchNOSKRET::PayoutNOSKRET()
{
    nRespin = 0;  // free spins are granted through nFeature3 alone
    payLinePayLines(
        clearing(), data().lines, [&](int line, const uint32_t* sym) { return twoWayLinePay(paytable, sym, betpl, line); },
        [](int line, const uint32_t* sym) {
            TestTalonMultiplier(sym, line);
            TestFreeSpins(sym, line);
            TestCliffBonus(sym, line);
        });
}

void mchNOSKRET::TestTalonMultiplier(const uint32_t* sym, int line)
{
    if (sym[0] != kTalon || sym[2] != kTalon || sym[4] != kTalon)
        return;
    bnsSLine[kPlane2 + line] = 1;
    if (nFeature1 == 0)
        for (int k = 0; k < 3; ++k)
            nFeature1 = nFeature1 * 256 + int32_t(uint32_t(randLine[k]) % 33 + 1);
    int32_t pay = ((nFeature1 >> 16) + ((nFeature1 >> 8) & 0xFF) + (nFeature1 & 0xFF)) * betpl;
    bnsSLine[line] = 135;
    nPay += pay;
    onScrItem[line] = pay;
}

void mchNOSKRET::TestFreeSpins(const uint32_t* sym, int line)
{
    int code = equalRun(sym, kFreeSpin);
    if (code == 0)
        return;
    bnsSLine[kPlane2 + line] = 3;
    if (nFeature3 == 0)
        nFeature3 = int32_t(uint32_t(randLine[0]) % 11 + 5);
    bnsSLine[line] = code;
}

void mchNOSKRET::TestCliffBonus(const uint32_t* sym, int line)
{
    int code = equalRun(sym, kCliff);
    if (code == 0)
        return;
    bnsSLine[kPlane2 + line] = 2;
    if (nFeature2 == 0)
        nFeature2 = noskretClimbCode();
    int32_t amount = getCliffPayout(nFeature2);
    bnsSLine[line] = code;
    onScrItem[line] = amount;
    nPay += amount;
}

} // namespace QV_SERVER_NS
