// Machine 8020: nine lines matched from reel 1, reel 3's multiplier symbol
// standing in for five symbols, and the thief bonus reached through the
// pay table's trigger rows.
#include "linePayMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kMultiplier = 0x8;

uint32_t word(int i) { return uint32_t(randLine[i]); }

bool carried(uint32_t s) { return s == 0x200 || s == 0x80 || s == 0x400 || s == 0x100 || s == 0x40; }

} // namespace

int32_t getThiefAward(int suspect)
{
    static constexpr int32_t kAwards[8] = {250, 200, 150, 100, 80, 70, 50, 30};
    return suspect >= 0 && suspect < 8 ? kAwards[suspect] : 0;
}

int32_t getHideoutMult(int hideout)
{
    static constexpr int32_t kMults[5] = {8, 5, 4, 3, 2};
    return hideout >= 0 && hideout < 5 ? kMults[hideout] : 1;
}

int32_t calcThiefBonus(int k)
{
    k = std::clamp(k, 0, 3);
    bnsSpecial[2] = word(0) % 5 == 0 ? 1 : 0;
    int next = 2;
    if (k == 3) {
        bnsSpecial[4] = int32_t(word(1) % 5);
        bnsSpecial[3] = 1;
    } else if (word(1) % 10 == 0) {
        bnsSpecial[4] = int32_t(word(2) % 5);
        bnsSpecial[3] = 1;
        next = 3;
    } else {
        bnsSpecial[3] = 0;
    }
    // Each 0x4 among the trigger symbols takes the lowest award out of reach.
    const uint32_t n = uint32_t(8 - k);
    if (word(next) % 5 == 0) {
        uint32_t r = word(next + 1) % (n * (n - 1) / 2);
        uint32_t i = 0, reach = n - 1;
        while (r >= reach) {
            ++i;
            reach += n - 1 - i;
        }
        bnsSpecial[0] = int32_t(i);
        bnsSpecial[1] = int32_t(i + 1 + word(next + 2) % (n - 1 - i));
    } else {
        bnsSpecial[0] = int32_t(word(next + 1) % n);
        bnsSpecial[1] = 0;
    }
    int32_t amount = getThiefAward(bnsSpecial[0]) + (bnsSpecial[1] > 0 ? getThiefAward(bnsSpecial[1]) : 0);
    if (bnsSpecial[2] == 1)
        amount += 100;
    if (bnsSpecial[3])
        amount *= getHideoutMult(bnsSpecial[4]);
    return amount * betpl;
}

mchDORPATINK::mchDORPATINK() : linePayMachine(8020), paytable(table("paytable")) {}

void mchDORPATINK::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    PayoutDORPATINK();
}

void mchDORPATINK::PayoutDORPATINK()
{
    payLinePayLines(
        clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayDORPATINK(sym, betpl, line); },
        [](int, const uint32_t*) {});
}

int32_t mchDORPATINK::LinePayDORPATINK(const uint32_t* sym, int32_t bet, int line) const
{
    int row = -1;
    int32_t pay = leftLinePay(paytable, sym, bet, line, &row);
    if (row < 0)
        return 0;
    int32_t code = lineflag[line];
    if (code > 100) {
        nFeature1 = line + 1;
        return pay + calcThiefBonus((code - 100) / 10);
    }
    if (carried(sym[0]) && sym[2] == kMultiplier) {
        static constexpr int32_t kReel3[15] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 5};
        int32_t m = kReel3[word(0) % 15];
        lineflag[line] += 10 * m;
        return pay * m;
    }
    return pay;
}

} // namespace QV_SERVER_NS
