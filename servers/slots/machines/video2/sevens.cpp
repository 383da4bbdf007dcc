// Per-bet pay columns and the three-coin bonus of the sevens machines.
#include "sevens.h"

#include <algorithm>
#include <iterator>

#include "machineHelpers.h"
#include "spinContext.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

// Compared with a line's pay after the bet column is chosen, so a row counts only at a bet whose
// column holds this amount.
constexpr int32_t kTopLine = 20000;

// Percentage limit and prize in coins, for three, four and five bonus
// symbols.
constexpr int16_t bs3t[7][2] = {{5, 1000}, {12, 500}, {30, 300}, {47, 250}, {68, 200}, {90, 150}, {100, 100}};
constexpr int16_t bs4t[7][2] = {{10, 2000}, {19, 1000}, {29, 600}, {47, 500}, {68, 400}, {90, 300}, {100, 200}};
constexpr int16_t bs5t[7][2] = {{5, 5000}, {15, 3000}, {31, 1000}, {49, 800}, {69, 600}, {90, 500}, {100, 400}};

void copyRows(int line, int32_t* rows)
{
    std::copy(kLineSetA[line], kLineSetA[line] + kVideoReels, rows);
}

} // namespace

int32_t columnPay(const v2Row& row, int32_t bet)
{
    // The three columns are complete amounts for one, two and three coins, so the result is not
    // multiplied by the bet. A bet of 0 reads the first column and 5 reads the third.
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

int32_t sevensMachine::linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const
{
    int index = -1;
    const v2Row* row = firstMatchRow(payt, sym, &index);
    if (!row)
        return 0;
    // Row order in the table matters: index 0 has to remain the top row for this flag.
    if (index == 0 && bet >= 2)
        spin.bHighestPay = 1;
    return columnPay(*row, bet);
}

mchKWIB7I::mchKWIB7I() : sevensMachine(4005) {}

void mchKWIB7I::evaluate(SpinContext& spin, const tag_SLOTS_RESULT&)
{
    spin.linewithJP = -1;
    spin.nFeature2 = 0;
    spin.bJackpotHit = 0;
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    payVideoLines(spin, kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int32_t pay = linePay(spin, sym, spin.betpl);
        // If several lines reach the top pay, posSpecial ends with the rows of the last one
        // evaluated.
        if (pay == kTopLine) {
            spin.nFeature2 = 1;
            copyRows(line, spin.posSpecial);
        }
        return pay;
    });
}

mchNURVA7::mchNURVA7() : sevensMachine(4006) {}

bool mchNURVA7::bonusLine(SpinContext& spin, int line, const uint32_t* sym)
{
    // Fails before touching any state, so evaluate can try the next line with the drawn word still
    // intact.
    if (spin.betpl != 3 || !(sym[0] & kBonus) || !(sym[1] & kBonus) || !(sym[2] & kBonus))
        return false;
    const int8_t* rows = kLineSetA[line];
    for (int r = 0; r < 3; ++r)
        spin.posSpecial[r] = rows[r];
    spin.nFeature1 = reduceWord(spin.nFeature1, 100);
    auto v = int16_t(spin.nFeature1);
    const int16_t(*table)[2] = bs3t;
    spin.randph1 = 3;
    // The fifth reel is tested only when the fourth matched, so a bonus symbol on reels 0, 1, 2
    // and 4 still counts as three.
    if (sym[3] & kBonus) {
        spin.posSpecial[3] = rows[3];
        table = bs4t;
        spin.randph1 = 4;
        if (sym[4] & kBonus) {
            spin.posSpecial[4] = rows[4];
            table = bs5t;
            spin.randph1 = 5;
        }
    }
    // The table is read as seven rows of two, and [1] takes the prize beside the limit. With three
    // symbols, a percentage of 50 lies between limits 47 and 68 and wins 200.
    spin.nFeature1 = blooktable(v, &table[0][0], 7, 2)[1];
    spin.specialLine2 = line;
    return true;
}

void mchNURVA7::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // The raw word waits in nFeature1 until bonusLine reduces it and replaces it with a prize.
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = 0;
    spin.linewithJP = -1;
    spin.bJackpotHit = 0;
    spin.randph1 = 0;
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    std::fill(std::begin(spin.posSpecial2), std::end(spin.posSpecial2), -1);
    bool found = false;
    payVideoLines(spin, kLineSetA, data().lines, [&](int line, const uint32_t* sym) {
        int32_t pay = linePay(spin, sym, spin.betpl);
        if (pay == kTopLine) {
            spin.nFeature2 = 1;
            copyRows(line, spin.posSpecial2);
        }
        // The found guard limits a spin to one bonus; a second call would treat the first prize as
        // a new draw.
        if (pay == 0 && !found)
            found = bonusLine(spin, line, sym);
        return pay;
    });
    // Without a bonus nFeature1 still holds the raw word, which must not reach nPay.
    if (!found)
        spin.nFeature1 = 0;
    spin.nPay += spin.nFeature1;
}

} // namespace QV_SERVER_NS
