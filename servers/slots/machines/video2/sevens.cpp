// Per-bet pay columns and the three-coin bonus of the sevens machines.
#include "sevens.h"

#include <algorithm>
#include <iterator>

#include "machineHelpers.h"
#include "spinGlobals.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

constexpr int32_t kTopLine = 20000;

// Percentage limit and prize in coins, for three, four and five bonus
// symbols.
constexpr int16_t bs3t[7][2] = {{5, 1000}, {12, 500}, {30, 300}, {47, 250}, {68, 200}, {90, 150}, {100, 100}};
constexpr int16_t bs4t[7][2] = {{10, 2000}, {19, 1000}, {29, 600}, {47, 500}, {68, 400}, {90, 300}, {100, 200}};
constexpr int16_t bs5t[7][2] = {{5, 5000}, {15, 3000}, {31, 1000}, {49, 800}, {69, 600}, {90, 500}, {100, 400}};

void copyRows(int line, int32_t* rows) { std::copy(kLineSetA[line], kLineSetA[line] + kVideoReels, rows); }

} // namespace

int32_t columnPay(const v2Row& row, int32_t bet)
{
    switch (std::clamp(bet, 1, 3)) {
    case 1:
        return row.pay;
    case 2:
        return row.extra[0];
    default:
        return row.extra[1];
    }
}

sevensMachine::sevensMachine(uint32_t id) : video2Machine(id), payt(table("payt")) {}

int32_t sevensMachine::linePay(const uint32_t* sym, int32_t bet) const
{
    int index = -1;
    const v2Row* row = firstMatchRow(payt, sym, &index);
    if (!row)
        return 0;
    if (index == 0 && bet >= 2)
        bHighestPay = 1;
    return columnPay(*row, bet);
}

mchKWIB7I::mchKWIB7I() : sevensMachine(4005) {}

void mchKWIB7I::evaluate(const tag_SLOTS_RESULT&)
{
    linewithJP = -1;
    nFeature2 = 0;
    bJackpotHit = 0;
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    payVideoLines(kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int32_t pay = linePay(sym, betpl);
        if (pay == kTopLine) {
            nFeature2 = 1;
            copyRows(line, posSpecial);
        }
        return pay;
    });
}

mchNURVA7::mchNURVA7() : sevensMachine(4006) {}

bool mchNURVA7::bonusLine(int line, const uint32_t* sym)
{
    if (betpl != 3 || !(sym[0] & kBonus) || !(sym[1] & kBonus) || !(sym[2] & kBonus))
        return false;
    const int8_t* rows = kLineSetA[line];
    for (int r = 0; r < 3; ++r)
        posSpecial[r] = rows[r];
    nFeature1 = reduceWord(nFeature1, 100);
    auto v = int16_t(nFeature1);
    const int16_t(*table)[2] = bs3t;
    randph1 = 3;
    if (sym[3] & kBonus) {
        posSpecial[3] = rows[3];
        table = bs4t;
        randph1 = 4;
        if (sym[4] & kBonus) {
            posSpecial[4] = rows[4];
            table = bs5t;
            randph1 = 5;
        }
    }
    nFeature1 = blooktable(v, &table[0][0], 7, 2)[1];
    specialLine2 = line;
    return true;
}

void mchNURVA7::evaluate(const tag_SLOTS_RESULT& result)
{
    nFeature1 = result.words[0];
    nFeature2 = 0;
    linewithJP = -1;
    bJackpotHit = 0;
    randph1 = 0;
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    std::fill(std::begin(posSpecial2), std::end(posSpecial2), -1);
    bool found = false;
    payVideoLines(kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int32_t pay = linePay(sym, betpl);
        if (pay == kTopLine) {
            nFeature2 = 1;
            copyRows(line, posSpecial2);
        }
        if (pay == 0 && !found)
            found = bonusLine(line, sym);
        return pay;
    });
    if (!found)
        nFeature1 = 0;
    nPay += nFeature1;
}

} // namespace QV_SERVER_NS
