// Machine 8020: nine lines matched from reel 1, reel 3's multiplier symbol
// standing in for five symbols, and the thief bonus reached through the
// pay table's trigger rows.
#include "linePayMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kMultiplier = 0x8;

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

// Each value is a single symbol compared whole, so a word with several bits set does not pass.
bool carried(uint32_t s)
{
    return s == 0x200 || s == 0x80 || s == 0x400 || s == 0x100 || s == 0x40;
}

} // namespace

int32_t getThiefAward(int suspect)
{
    static constexpr int32_t kAwards[8] = {250, 200, 150, 100, 80, 70, 50, 30};
    return suspect >= 0 && suspect < 8 ? kAwards[suspect] : 0;
}

// An index outside the table gives 1, which leaves the amount it multiplies unchanged.
int32_t getHideoutMult(int hideout)
{
    static constexpr int32_t kMults[5] = {8, 5, 4, 3, 2};
    return hideout >= 0 && hideout < 5 ? kMults[hideout] : 1;
}

// Works wholly from randLine, so evaluate must copy the record's words first. Two trigger lines
// with the same k in one spin therefore get the same award, and both are paid.
int32_t calcThiefBonus(SpinContext& spin, int k)
{
    // Keeps n below within 5 to 8, so no modulo there divides by zero.
    k = std::clamp(k, 0, 3);
    spin.bnsSpecial[2] = word(spin, 0) % 5 == 0 ? 1 : 0;
    // Index of the first unused word; it moves to 3 only when word 2 was spent on the hideout.
    int next = 2;
    if (k == 3) {
        spin.bnsSpecial[4] = int32_t(word(spin, 1) % 5);
        spin.bnsSpecial[3] = 1;
    } else if (word(spin, 1) % 10 == 0) {
        spin.bnsSpecial[4] = int32_t(word(spin, 2) % 5);
        spin.bnsSpecial[3] = 1;
        next = 3;
    } else {
        spin.bnsSpecial[3] = 0;
    }
    // Each 0x4 among the trigger symbols takes the lowest award out of reach.
    const uint32_t n = uint32_t(8 - k);
    if (word(spin, next) % 5 == 0) {
        // Numbers every unordered pair of different suspects once, then finds the pair's lower
        // index. With n = 8 there are 28 pairs; r = 10 passes reach 7, stops below 13 and gives i
        // = 1.
        uint32_t r = word(spin, next + 1) % (n * (n - 1) / 2);
        uint32_t i = 0, reach = n - 1;
        while (r >= reach) {
            ++i;
            reach += n - 1 - i;
        }
        spin.bnsSpecial[0] = int32_t(i);
        // Always above i, so at least 1; that leaves 0 free to mean no second suspect.
        spin.bnsSpecial[1] = int32_t(i + 1 + word(spin, next + 2) % (n - 1 - i));
    } else {
        spin.bnsSpecial[0] = int32_t(word(spin, next + 1) % n);
        spin.bnsSpecial[1] = 0;
    }
    int32_t amount =
        getThiefAward(spin.bnsSpecial[0]) + (spin.bnsSpecial[1] > 0 ? getThiefAward(spin.bnsSpecial[1]) : 0);
    // Added before the multiplier: 200 + 80 + 100 at hideout 0 makes 380 * 8 = 3040 coins.
    if (spin.bnsSpecial[2] == 1)
        amount += 100;
    if (spin.bnsSpecial[3])
        amount *= getHideoutMult(spin.bnsSpecial[4]);
    return amount * spin.betpl;
}

mchDORPATINK::mchDORPATINK() : linePayMachine(8020), paytable(table("paytable")) {}

void mchDORPATINK::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutDORPATINK(spin);
}

void mchDORPATINK::PayoutDORPATINK(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines,
        [&](int line, const uint32_t* sym) { return LinePayDORPATINK(spin, sym, spin.betpl, line); },
        [](int, const uint32_t*) {});
}

int32_t mchDORPATINK::LinePayDORPATINK(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const
{
    int row = -1;
    int32_t pay = leftLinePay(spin, paytable, sym, bet, line, &row);
    if (row < 0)
        return 0;
    int32_t code = spin.lineflag[line];
    // A trigger row's code carries k in its tens: 120 gives k = 2.
    if (code > 100) {
        spin.nFeature1 = line + 1;
        return pay + calcThiefBonus(spin, (code - 100) / 10);
    }
    if (carried(sym[0]) && sym[2] == kMultiplier) {
        // Ten chances in 15 for 2, four for 3, one for 5; word 0 is shared, so all such lines of a
        // spin get the same factor.
        static constexpr int32_t kReel3[15] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 5};
        int32_t m = kReel3[word(spin, 0) % 15];
        spin.lineflag[line] += 10 * m;
        return pay * m;
    }
    return pay;
}

} // namespace QV_SERVER_NS
