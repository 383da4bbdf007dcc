// The number bonus reads result words 0-2 from bnsSpecial and leaves the
// digits there; the drawer bonus reads words 3-7 from onScrItem and leaves
// the drawers and their contents there in pairs, their prizes in compete.
// Both run again, on what the first run left, when a second line triggers
// them in the same spin, as the client replays it.
#include "zplkMachine.h"

#include <algorithm>
#include <iterator>

#include "codedLines.h"
#include "spinContext.h"
#include "v2LineEngines.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

constexpr int kRunCodeFirst = 23, kRunCodeLast = 25;

// Per digit three (bound, digit) pairs for word mod 6: the first pair whose
// bound lies above it.
constexpr int32_t kDigits[3][3][2] = {
    {{3, 0}, {5, 1}, {6, 2}},
    {{1, 3}, {3, 6}, {6, 7}},
    {{1, 5}, {3, 8}, {6, 9}},
};

struct drawerRow {
    int32_t bound, drawer, prize[3]; // prize for a run of 3, 4, 5
};
constexpr drawerRow drawerLocation[9] = {
    {15, 1, {40, 150, 500}},   {30, 2, {50, 170, 600}},   {45, 3, {60, 200, 750}},
    {58, 4, {75, 225, 900}},   {71, 5, {90, 250, 1000}},  {82, 6, {100, 300, 1200}},
    {89, 7, {120, 350, 1400}}, {95, 8, {130, 400, 1500}}, {100, 9, {150, 500, 1750}},
};

// Drawer contents: 7 a prize, 1 a second pick, 2 and 3 the end, 4-6 a key
// to group 0-2 (drawers 1-3, 4-6, 7-9).
struct scenario {
    int32_t bound;
    int8_t content[9];
};
constexpr scenario kVault3[18] = {
    {3, {7, 2, 4, 7, 2, 1, 7, 2, 2}},  {6, {7, 2, 4, 7, 2, 2, 7, 2, 1}},  {7, {7, 6, 4, 7, 2, 1, 7, 7, 2}},
    {8, {7, 5, 4, 7, 7, 2, 7, 2, 1}},  {11, {7, 1, 5, 7, 7, 2, 7, 2, 2}}, {12, {7, 1, 6, 7, 2, 2, 7, 7, 2}},
    {14, {7, 2, 1, 7, 2, 5, 7, 2, 2}}, {16, {7, 2, 2, 7, 2, 5, 7, 2, 1}}, {17, {7, 2, 1, 7, 6, 5, 7, 7, 2}},
    {18, {7, 7, 2, 7, 4, 5, 7, 2, 1}}, {21, {7, 7, 2, 7, 1, 4, 7, 2, 2}}, {22, {7, 2, 2, 7, 1, 6, 7, 7, 2}},
    {25, {7, 2, 1, 7, 2, 2, 7, 2, 6}}, {28, {7, 2, 2, 7, 2, 1, 7, 2, 6}}, {29, {7, 2, 1, 7, 7, 2, 7, 5, 6}},
    {32, {7, 7, 2, 7, 2, 1, 7, 4, 6}}, {36, {7, 7, 2, 7, 2, 2, 7, 1, 4}}, {40, {7, 2, 2, 7, 7, 2, 7, 1, 5}},
};
constexpr scenario kVault4[18] = {
    {3, {7, 3, 4, 7, 2, 1, 7, 2, 3}},  {6, {7, 3, 4, 7, 2, 3, 7, 2, 1}},  {7, {7, 6, 4, 7, 2, 1, 7, 7, 3}},
    {8, {7, 5, 4, 7, 7, 3, 7, 2, 1}},  {9, {7, 1, 5, 7, 7, 3, 7, 2, 3}},  {10, {7, 1, 6, 7, 2, 3, 7, 7, 3}},
    {12, {7, 2, 1, 7, 3, 5, 7, 2, 3}}, {14, {7, 2, 3, 7, 3, 5, 7, 2, 1}}, {15, {7, 2, 1, 7, 6, 5, 7, 7, 3}},
    {16, {7, 7, 3, 7, 4, 5, 7, 2, 1}}, {19, {7, 7, 3, 7, 1, 4, 7, 2, 3}}, {20, {7, 2, 3, 7, 1, 6, 7, 7, 3}},
    {23, {7, 2, 1, 7, 2, 3, 7, 3, 6}}, {26, {7, 2, 3, 7, 2, 1, 7, 3, 6}}, {27, {7, 2, 1, 7, 7, 3, 7, 5, 6}},
    {29, {7, 7, 3, 7, 2, 1, 7, 4, 6}}, {32, {7, 7, 3, 7, 2, 3, 7, 1, 4}}, {35, {7, 2, 3, 7, 7, 3, 7, 1, 5}},
};
constexpr scenario kVault5[17] = {
    {2, {7, 3, 4, 7, 3, 1, 7, 3, 3}},  {4, {7, 3, 4, 7, 3, 3, 7, 3, 1}},  {7, {7, 6, 4, 7, 3, 1, 7, 7, 3}},
    {9, {7, 5, 4, 7, 7, 3, 7, 3, 1}},  {12, {7, 1, 5, 7, 7, 3, 7, 3, 3}}, {15, {7, 1, 6, 7, 3, 3, 7, 7, 3}},
    {17, {7, 3, 1, 7, 3, 5, 7, 3, 3}}, {19, {7, 3, 3, 7, 3, 5, 7, 3, 1}}, {21, {7, 3, 1, 7, 6, 5, 7, 7, 3}},
    {24, {7, 7, 3, 7, 4, 5, 7, 3, 1}}, {25, {7, 7, 3, 7, 1, 4, 7, 3, 3}}, {27, {7, 3, 3, 7, 1, 6, 7, 7, 3}},
    {29, {7, 3, 1, 7, 3, 3, 7, 3, 6}}, {30, {7, 3, 3, 7, 3, 1, 7, 3, 6}}, {31, {7, 3, 1, 7, 7, 3, 7, 5, 6}},
    {32, {7, 7, 3, 7, 3, 1, 7, 4, 6}}, {33, {7, 7, 3, 7, 3, 3, 7, 1, 4}},
};

struct vault {
    const scenario* rows;
    int count;
    int32_t modulus;
};
constexpr vault kVaults[3] = {{kVault3, 18, 40}, {kVault4, 18, 35}, {kVault5, 17, 34}};

// The last slot whose drawer pair still fits onScrItem (and prize compete).
constexpr int kLastSlot = 11;

bool isKey(int32_t c)
{
    return c >= 4 && c <= 6;
}
int32_t shown(int32_t c)
{
    return c == 1 ? 7 : c;
}

// The first drawer whose bound is not below word mod 100.
int32_t drawDrawer(int32_t word)
{
    int32_t m = reduceWord(word, 100);
    for (const drawerRow& d : drawerLocation)
        if (d.bound >= m)
            return d.drawer;
    return drawerLocation[8].drawer;
}

int32_t prizeOf(int32_t drawer, int n)
{
    return drawerLocation[std::clamp(drawer, 1, 9) - 1].prize[n - 3];
}

// What the drawer's group holds at the place word mod 3 names.
int32_t contentNear(const scenario& s, int32_t drawer, int32_t word)
{
    return s.content[3 * ((drawer - 1) / 3) + reduceWord(word, 3)];
}

// Opens the key's group: every drawer but the key's own, each in the next
// slot; a key found there opens its group at once, numbering on from it,
// while this opening goes on from its own count.
int handleKey(SpinContext& spin, int32_t key, int n, const scenario& s, int slot)
{
    int g = key - 4;
    for (int k = 0; k < 3; ++k) {
        int32_t c = s.content[3 * g + k];
        if (c == key)
            continue;
        if (slot > kLastSlot)
            break;
        int32_t drawer = 3 * g + k + 1;
        spin.onScrItem[2 * slot] = drawer;
        spin.onScrItem[2 * slot + 1] = shown(c);
        spin.compete[slot + 1] = prizeOf(drawer, n);
        ++slot;
        if (isKey(c))
            handleKey(spin, c, n, s, slot);
    }
    return 1;
}

const scenario& drawScenario(int n, int32_t word)
{
    const vault& v = kVaults[n - 3];
    int32_t x = reduceWord(word, v.modulus);
    for (int i = 0; i < v.count; ++i)
        if (v.rows[i].bound >= x)
            return v.rows[i];
    return v.rows[v.count - 1];
}

} // namespace

int32_t Payoutzplkperline(SpinContext& spin, int line, int32_t rowPay)
{
    int32_t code = spin.lineflag[line];
    if (code == mchZPLK::kNumberCode) {
        spin.nFeature1 = 1;
        spin.firstScrCnt = line;
        numbersBonus(spin);
    } else if (code >= kRunCodeFirst && code <= kRunCodeLast) {
        spin.nFeature3 = 1;
        spin.firstScrCnt = line;
        MITBBonus(spin, code - 20);
    }
    return rowPay;
}

void numbersBonus(SpinContext& spin)
{
    for (int i = 0; i < 3; ++i) {
        int32_t r = reduceWord(spin.bnsSpecial[i], 6);
        for (const auto& pair : kDigits[i]) {
            if (pair[0] > r) {
                spin.bnsSpecial[i] = pair[1];
                break;
            }
        }
    }
    spin.nFeature1 = (100 * spin.bnsSpecial[0] + 10 * spin.bnsSpecial[1] + spin.bnsSpecial[2]) * spin.betpl;
}

void MITBBonus(SpinContext& spin, int n)
{
    n = std::clamp(n, 3, 5);
    std::fill(std::begin(spin.compete), std::end(spin.compete), 0);
    int32_t d = drawDrawer(spin.onScrItem[0]);
    spin.compete[1] = prizeOf(d, n);
    spin.onScrItem[0] = d;
    const scenario& s = drawScenario(n, spin.onScrItem[1]);
    int32_t x = contentNear(s, d, spin.onScrItem[2]);
    spin.onScrItem[1] = x;
    if (x == 1) {
        int32_t d2 = drawDrawer(spin.onScrItem[3]);
        spin.compete[2] = prizeOf(d2, n);
        spin.onScrItem[2] = d2;
        int32_t x2 = shown(contentNear(s, d2, spin.onScrItem[4]));
        spin.onScrItem[3] = x2;
        if (isKey(x2))
            handleKey(spin, x2, n, s, 2);
    } else if (isKey(x)) {
        handleKey(spin, x, n, s, 1);
    }
    int32_t sum = 0;
    for (int i = 1; i < 15; ++i)
        sum += spin.compete[i];
    spin.nFeature3 = sum * spin.betpl;
}

void scatterMoney(SpinContext& spin)
{
    static constexpr int32_t kTimes[6] = {0, 0, 0, 2, 10, 40};
    spin.nFeature2 = 0;
    int n = scatterCount(scanScatter(spin, mchZPLK::kScatter, spin.posSpecial2));
    spin.nFeature2 = kTimes[n] * codedStake(spin);
}

mchZPLK::mchZPLK() : video2Machine(8004), payt(table("payt")) {}

int32_t mchZPLK::respinsGranted(const SpinContext& spin, bool) const
{
    return spin.nFeature2 > 0 ? 1 : 0;
}

void mchZPLK::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    PayoutZPLK(spin, result);
}

void mchZPLK::CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int*)
{
    if (!result)
        return;
    fillRespinWindow(spin, *result);
    PayoutZPLK(spin, *result);
}

void mchZPLK::PayoutZPLK(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 3, spin.bnsSpecial);
    std::copy(result.words + 3, result.words + 8, spin.onScrItem);
    payCodedLines(spin, payt, [&spin](int line, int32_t rowPay) { return Payoutzplkperline(spin, line, rowPay); });
    scatterMoney(spin);
    spin.nPay += spin.nFeature1 + spin.nFeature2 + spin.nFeature3;
}

} // namespace QV_SERVER_NS
