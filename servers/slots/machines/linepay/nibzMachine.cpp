// Machine 8017: nine lines matched from reel 1, toppings rows of reel 3's
// topping symbols, a toppings pick bonus reached through the pay table, and
// two reel-count scatters: whips and cherries.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

// Pays the lines and then two scatters, drawing every bonus from the random words that evaluate
// copies into the spin. A line whose flag is 83 to 85 opens the toppings bonus in place of its own
// pay. The drawn values are also left in the spin's position arrays. The whip scatter must finish
// before the cherry scatter, since both write posSpecial3 and the whip pay is read from it.
constexpr uint32_t kWhip = 0x80, kCherry = 0x400;

// Desserts 2 and 5 pay nothing at any cherry count.
constexpr int32_t g_DessertAwards[3][6] = {{2, 3, 0, 5, 1, 0}, {4, 6, 0, 10, 3, 0}, {15, 20, 0, 40, 10, 0}};
constexpr int32_t g_ToppingAwards[3][7] = {
    {0, 25, 50, 60, 40, 15, 10}, {0, 40, 75, 100, 60, 30, 20}, {0, 100, 175, 200, 150, 75, 50}};

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

int32_t getSpecialAward(int k, uint32_t r)
{
    static constexpr uint32_t kBounds[3][2] = {{4, 15}, {10, 17}, {2, 10}};
    static constexpr int32_t kAwards[3][3] = {{5, 10, 12}, {10, 12, 15}, {30, 40, 50}};
    return kAwards[k][r < kBounds[k][0] ? 0 : r < kBounds[k][1] ? 1 : 2];
}

} // namespace

// The tens of value are the multiplier and the units the topping: 24 at level 3 is 40 x 2 = 80. A
// topping struck out as 0 pays nothing.
int32_t toppingsPayout(int32_t value, int level)
{
    if (level < 3 || level > 5 || value < 0 || value % 10 > 6)
        return 0;
    return g_ToppingAwards[level - 3][value % 10] * (value / 10);
}

int32_t dessertPayout(int dessert, int cherries)
{
    if (cherries < 3 || cherries > 5 || dessert < 0 || dessert > 5)
        return 0;
    return g_DessertAwards[cherries - 3][dessert];
}

mchNIBZ::mchNIBZ() : linePayMachine(8017), paytable(table("paytable")) {}

void mchNIBZ::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutNIBZ(spin);
}

void mchNIBZ::PayoutNIBZ(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines,
        [&](int line, const uint32_t* sym) { return LinePayNIBZ(spin, sym, spin.betpl, line); },
        [](int, const uint32_t*) {});
    scatterWHIP(spin);
    scatterCHERRY(spin);
}

int32_t mchNIBZ::LinePayNIBZ(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const
{
    int32_t pay = leftLinePay(spin, paytable, sym, bet, line);
    int32_t code = spin.lineflag[line];
    if (code < 83 || code > 85)
        return pay;
    spin.nFeature2 = code % 10;
    return calcToppingsBonus(spin, spin.nFeature2);
}

// All ten toppings are dealt and recorded, but only the first 4, 5 or 6 are paid. One of the ten
// is then struck out, and if it was a paid one its pay is taken back.
int32_t calcToppingsBonus(SpinContext& spin, int level)
{
    int32_t deck[10] = {1, 1, 2, 3, 4, 4, 5, 5, 6, 6};
    uint32_t w0 = word(spin, 0) % 10;
    int picks = w0 <= 3 ? 4 : w0 <= 7 ? 5 : 6;
    spin.posSLine[0] = picks;
    int32_t total = 0;
    for (int i = 1; i <= 10; ++i) {
        int j = int(word(spin, i) % 10);
        // Steps past toppings already dealt, wrapping at the end; at most nine are gone here, so
        // one is always found.
        while (deck[j] == 0)
            j = (j + 1) % 10;
        int32_t kind = deck[j];
        deck[j] = 0;
        uint32_t m = word(spin, i) % 9;
        int32_t mult = m <= 1 ? 2 : (m == 2 || (m == 3 && level >= 4)) ? 3 : 1;
        spin.posSLine[i] = kind + 10 * mult;
        if (i <= picks)
            total += toppingsPayout(spin.posSLine[i], level);
    }
    int r = int(word(spin, 11) % 10 + 1);
    if (r <= picks)
        total -= toppingsPayout(spin.posSLine[r], level);
    spin.posSLine[r] = 0;
    return total * spin.betpl;
}

void mchNIBZ::scatterWHIP(SpinContext& spin)
{
    int n = reelsShowing(spin, kWhip, spin.posSpecial2);
    if (n < 3)
        return;
    setWhipValues(spin, n);
    int32_t amount = spin.posSpecial3[0] * spin.betpl * spin.lines;
    spin.nPay += amount;
    spin.nFeature3 = amount;
}

// Slot 0 is the value that pays. Of n values, n - n/2 are the base and the rest special: with n 5
// that is 3 and 2, and word 0 modulo 5 below 3 makes the paid one the base, 15.
void setWhipValues(SpinContext& spin, int n)
{
    static constexpr int32_t kBase[3] = {3, 5, 15};
    const int k = n - 3;
    const int32_t base = kBase[k];
    int h = n - n / 2;
    int next = 1;
    if (int(word(spin, 0) % uint32_t(n)) < h) {
        spin.posSpecial3[0] = base;
        --h;
    } else {
        spin.posSpecial3[0] = getSpecialAward(k, word(spin, 1) % 20);
        next = 2;
    }
    for (int i = 1; i <= h; ++i)
        spin.posSpecial3[i] = base;
    for (int i = h + 1; i < n; ++i)
        spin.posSpecial3[i] = getSpecialAward(k, word(spin, next++) % 20);
    for (int i = n; i < 5; ++i)
        spin.posSpecial3[i] = -1;
}

void mchNIBZ::scatterCHERRY(SpinContext& spin)
{
    int n = reelsShowing(spin, kCherry, spin.posSpecial);
    if (n < 3)
        return;
    spin.bnsSpecial[0] = n;
    spin.nFeature1 = calcCherryBonus(spin, n);
    spin.nPay += spin.nFeature1;
}

// Each pick adds 1 to its dessert's award. Three cherries and the picks 0, 1 and 2 give 2 + 3 + 0
// + 3 = 8, times betpl and lines.
int32_t calcCherryBonus(SpinContext& spin, int n)
{
    static constexpr int kDessert[10] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5};
    uint32_t w0 = word(spin, 0) % 6;
    int picks = w0 <= 2 ? 3 : w0 <= 4 ? 4 : 5;
    int32_t total = 0;
    for (int i = 0; i < 5; ++i) {
        if (i >= picks) {
            spin.posSpecial3[i] = -1;
            continue;
        }
        spin.posSpecial3[i] = kDessert[word(spin, 1 + i) % 10];
        total += dessertPayout(spin.posSpecial3[i], n);
    }
    return (total + picks) * spin.betpl * spin.lines;
}

} // namespace QV_SERVER_NS
