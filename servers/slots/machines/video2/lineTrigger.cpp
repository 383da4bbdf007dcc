// Line-triggered prizes: a staged prize on 4008 and 4009, a doubled prize
// on 4010 and a drawn prize on 4019, each won once a spin on the first
// line in line order that qualifies; with their scatter routines.
#include "lineTrigger.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "spinContext.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

bool firstThreeCarry(const uint32_t* sym, uint32_t mask)
{
    return (sym[0] & mask) && (sym[1] & mask) && (sym[2] & mask);
}

// The trigger line's rows on reels 0-2, then on reel 3 when it carries the
// mask, and on reel 4 when both do.
void markTriggerRows(SpinContext& spin, int line, const uint32_t* sym, uint32_t mask)
{
    recordTriggerRows(kLineSetA[line], sym, mask, spin.posSpecial2);
}

// Stages 1, then 1 while the words allow, the last worth 2: stage 1 needs
// a word not 0 (mod 3), stage 2 a word equal to `second` (mod 3), stage 3
// a word 2 (mod 3).
void stages(int32_t* s, int32_t second)
{
    s[0] = 1;
    if (reduceWord(s[1], 3) == 0) {
        s[1] = s[2] = s[3] = 0;
        return;
    }
    s[1] = 1;
    if (reduceWord(s[2], 3) != second) {
        s[2] = s[3] = 0;
        return;
    }
    s[2] = 1;
    s[3] = reduceWord(s[3], 3) == 2 ? 2 : 0;
}

// Twenty boards of six (cell, kind) pairs and a prize multiplier.
constexpr uint8_t winloseComb[20][13] = {
    {6, 1, 21, 3, 32, 3, 43, 2, 45, 5, 29, 4, 50},  {17, 1, 19, 3, 30, 3, 32, 3, 43, 5, 37, 4, 30},
    {11, 3, 52, 3, 40, 3, 15, 2, 37, 5, 47, 4, 30}, {4, 1, 34, 3, 23, 1, 8, 3, 10, 5, 39, 4, 20},
    {46, 1, 1, 3, 44, 2, 51, 3, 7, 5, 3, 4, 20},    {30, 1, 18, 1, 16, 2, 25, 3, 4, 5, 13, 4, 20},
    {28, 2, 6, 1, 3, 2, 44, 2, 38, 5, 36, 4, 15},   {10, 3, 23, 1, 22, 2, 37, 3, 27, 5, 39, 4, 15},
    {15, 2, 29, 1, 51, 3, 26, 3, 1, 5, 46, 4, 15},  {7, 1, 42, 1, 21, 2, 33, 2, 5, 5, 30, 4, 12},
    {38, 3, 18, 2, 20, 1, 31, 3, 35, 4, 5, 5, 5},   {27, 3, 50, 3, 41, 2, 24, 3, 28, 4, 11, 5, 6},
    {49, 3, 2, 2, 25, 3, 30, 2, 33, 4, 41, 5, 6},   {16, 1, 12, 3, 42, 3, 22, 2, 13, 4, 51, 5, 7},
    {14, 3, 9, 2, 26, 3, 35, 3, 48, 4, 38, 5, 7},   {34, 1, 41, 2, 19, 1, 14, 3, 50, 4, 40, 5, 8},
    {2, 2, 24, 3, 46, 2, 31, 1, 48, 4, 17, 5, 8},   {22, 3, 9, 1, 7, 1, 49, 3, 44, 4, 39, 5, 8},
    {12, 3, 46, 2, 33, 1, 27, 3, 8, 4, 11, 5, 8},   {20, 1, 36, 3, 38, 3, 26, 3, 47, 4, 48, 5, 10},
};

// The count pay of a scatter over all reels: times the total bet for 3,
// 4 and 5 reels.
int32_t countPay(SpinContext& spin, uint32_t bit, const int32_t (&pays)[3])
{
    int n = scatterCount(scanScatter(spin, bit, spin.posSpecial));
    return n >= 3 ? pays[n - 3] * totalBet(spin) : 0;
}

} // namespace

lineTriggerMachine::lineTriggerMachine(uint32_t id) : video2Machine(id), payt(table("payt")) {}

int32_t lineTriggerMachine::linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const
{
    return firstMatchPay(spin, payt, sym, bet);
}

void lineTriggerMachine::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    copyWords(spin, result);
    spin.nFeature2 = 0;
    spin.linewithJP = -1;
    spin.bJackpotHit = 0;
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    bool found = false;
    payVideoLines(spin, kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int32_t pay = linePay(spin, sym, spin.betpl);
        if (!found)
            found = triggers(spin, line, sym);
        return pay;
    });
    scatter(spin);
    spin.nPay += added(spin);
}

// 4008: 0x4 on reels 0-2 of any line stages a prize of base B.
mchZOPHRA::mchZOPHRA() : lineTriggerMachine(4008) {}

void mchZOPHRA::copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.randph1 = result.words[0];
    std::copy(result.words + 1, result.words + 5, spin.onScrItem);
    spin.specialLine2 = -1;
}

bool mchZOPHRA::triggers(SpinContext& spin, int line, const uint32_t* sym)
{
    if (!firstThreeCarry(sym, 0x4))
        return false;
    markTriggerRows(spin, line, sym, 0x4);
    int32_t base = (sym[3] & 0x4) ? ((sym[4] & 0x4) ? 200 : (sym[4] & 0x200) ? 40 : 80) : (sym[3] & 0x200) ? 5 : 10;
    stages(spin.onScrItem, 1);
    for (int k = 0; k < 4; ++k) {
        spin.onScrItem[k] *= base * spin.betpl;
        spin.nFeature2 += spin.onScrItem[k];
    }
    spin.specialLine2 = line;
    return true;
}

void mchZOPHRA::scatter(SpinContext& spin)
{
    spin.nFeature1 = 0;
    constexpr int kReels024 = 0b10101;
    if (!fixedReels(scanScatter(spin, 0x20, spin.posSpecial, kReels024), kReels024))
        return;
    spin.randph1 = reduceWord(spin.randph1, 20);
    std::memcpy(spin.beewaspInfo, winloseComb[spin.randph1], sizeof spin.beewaspInfo);
    spin.nFeature1 = winloseComb[spin.randph1][12] * totalBet(spin);
}

int32_t mchZOPHRA::added(SpinContext& spin) const
{
    return spin.nFeature1 + spin.nFeature2;
}

// 4009: 0x4 on reels 0-2 of a line that pays nothing stages a prize.
mchUXA::mchUXA() : lineTriggerMachine(4009) {}

void mchUXA::copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.randph1 = result.words[0];
    std::copy(result.words + 1, result.words + 7, spin.onScrItem);
    std::copy(result.words + 7, result.words + 11, spin.compete);
}

int32_t mchUXA::linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const
{
    int32_t pay = lineTriggerMachine::linePay(spin, sym, bet);
    if (pay != 0 || spin.nFeature2 != 0 || !firstThreeCarry(sym, 0x4))
        return pay;
    int32_t base = (sym[3] & 0x4) ? ((sym[4] & 0x4) ? 250 : 75) : 15;
    stages(spin.compete, 2);
    spin.nFeature2 = base * (spin.compete[0] + spin.compete[1] + spin.compete[2] + spin.compete[3]) * bet;
    spin.randph2 = base;
    return 0;
}

bool mchUXA::triggers(SpinContext& spin, int line, const uint32_t* sym)
{
    if (spin.nFeature2 == 0)
        return false;
    markTriggerRows(spin, line, sym, 0x4);
    spin.specialLine2 = line;
    return true;
}

void mchUXA::scatter(SpinContext& spin)
{
    spin.nFeature1 = 0;
    int n = scatterCount(scanScatter(spin, 0x2, spin.posSpecial));
    if (n < 3)
        return;
    static constexpr int32_t kPicks[3][3] = {{2, 3, 4}, {3, 4, 5}, {4, 5, 6}};
    static constexpr int32_t kBands[3][2] = {{84, 94}, {16, 55}, {4, 14}}; // at most this for 5, then 10
    int32_t r = reduceWord(spin.randph1, 100);
    spin.randph1 = kPicks[n - 3][r <= 24 ? 0 : r <= 74 ? 1 : 2];
    int32_t sum = 0;
    for (int k = 0; k < spin.randph1; ++k) {
        int32_t v = reduceWord(spin.onScrItem[k], 100);
        spin.onScrItem[k] = v <= kBands[n - 3][0] ? 5 : v <= kBands[n - 3][1] ? 10 : 25;
        sum += spin.onScrItem[k];
    }
    spin.nFeature1 = sum * totalBet(spin);
}

int32_t mchUXA::added(SpinContext& spin) const
{
    return spin.nFeature1 + spin.nFeature2;
}

// 4010: a line that pays nothing but matches the inverse table wins its
// prize, doubled for each leading odd word.
mchTWORBL::mchTWORBL() : lineTriggerMachine(4010), inv(table("payt_inv")) {}

void mchTWORBL::copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 5, spin.onScrItem);
    spin.randph1 = spin.randph2 = 0;
}

int32_t mchTWORBL::linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const
{
    int32_t pay = lineTriggerMachine::linePay(spin, sym, bet);
    if (pay != 0 || spin.nFeature2 != 0)
        return pay;
    const v2Row* row = firstMatchRow(inv, sym);
    if (!row)
        return 0;
    spin.nFeature2 = spin.randph2 = row->pay * bet;
    spin.randph1 = row->extra[0];
    bool doubling = true;
    for (int k = 0; k < 5; ++k) {
        int32_t v = doubling ? reduceWord(spin.onScrItem[k], 2) + 1 : 0;
        doubling = doubling && v == 2;
        spin.onScrItem[k] = doubling ? v : 0;
        if (doubling)
            spin.nFeature2 *= 2;
    }
    return 0;
}

bool mchTWORBL::triggers(SpinContext& spin, int line, const uint32_t*)
{
    if (spin.nFeature2 == 0)
        return false;
    spin.specialLine2 = line;
    for (int k = 0; k < std::min<int32_t>(spin.randph1, kV2Reels); ++k)
        spin.posSpecial2[k] = kLineSetA[line][k];
    return true;
}

void mchTWORBL::scatter(SpinContext& spin)
{
    static constexpr int32_t kPays[3] = {5, 40, 150};
    spin.nFeature1 = countPay(spin, 0x20, kPays);
    spin.nPay += spin.nFeature1;
}

int32_t mchTWORBL::added(SpinContext& spin) const
{
    return spin.nFeature2;
}

// 4019: any of 0x20-0x100 on reels 0-2 of a line draws a prize by length.
mchVREK::mchVREK() : lineTriggerMachine(4019) {}

void mchVREK::copyWords(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.randph1 = result.words[0];
}

bool mchVREK::triggers(SpinContext& spin, int line, const uint32_t* sym)
{
    constexpr uint32_t kTrigger = 0x1E0;
    static constexpr int16_t threeTrig[4] = {20, 6, 4, 2}, fourTrig[4] = {60, 30, 20, 10},
                             fiveTrig[4] = {250, 75, 50, 25};
    if (!firstThreeCarry(sym, kTrigger))
        return false;
    spin.specialLine2 = line;
    markTriggerRows(spin, line, sym, kTrigger);
    spin.randph1 = reduceWord(spin.randph1, 4);
    const int16_t* prize = !(sym[3] & kTrigger) ? threeTrig : (sym[4] & kTrigger) ? fiveTrig : fourTrig;
    spin.nFeature2 = prize[spin.randph1] * spin.betpl;
    return true;
}

void mchVREK::scatter(SpinContext& spin)
{
    static constexpr int32_t kPays[3] = {5, 25, 150};
    spin.nFeature1 = countPay(spin, 0x1, kPays);
    spin.nPay += spin.nFeature1;
}

int32_t mchVREK::added(SpinContext& spin) const
{
    return spin.nFeature2;
}

} // namespace QV_SERVER_NS
