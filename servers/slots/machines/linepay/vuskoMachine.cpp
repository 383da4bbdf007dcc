// Machine 8019: nine lines paid from each end separately, monkey
// combinations that set the bonus level, the stack-and-grab bonus replayed
// from the moves this player recorded for the spin, and the banana scatter.
// The replay ends at the first collect (a falling stack or a hitting grab)
// and the recorded moves count on the player's next spin only.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kBanana = 0x4;
constexpr int kStack = 131, kGrab = 132;

constexpr int32_t valueWeights[7] = {1, 4, 9, 13, 17, 19, 21};
constexpr int32_t kStackChance[4] = {100, 80, 65, 60};
constexpr int32_t valueProbs[7][4] = {{21, 30, 40, 60}, {21, 30, 40, 60}, {21, 25, 40, 60}, {20, 25, 40, 65},
                                      {20, 25, 40, 65}, {20, 25, 40, 65}, {15, 22, 40, 65}};

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

// Codes: above 100 the four- and five-monkey rows, above 10 the threes.
void raiseLevel(SpinContext& spin, int32_t code)
{
    if (code > 100)
        spin.nFeature2 = 2;
    else if (code > 10)
        ++spin.nFeature2;
}

} // namespace

const int32_t finalValues[7][4] = {{100, 50, 50, 50},   {150, 100, 50, 50},  {200, 100, 50, 50},  {250, 150, 100, 50},
                                   {300, 200, 100, 50}, {400, 250, 150, 50}, {500, 300, 200, 100}};

int vuskoValueLevel(int32_t word0)
{
    int32_t r = int32_t(uint32_t(word0) % 21);
    int k = 0;
    while (k < 6 && valueWeights[k] <= r)
        ++k;
    return k;
}

int32_t setMonkeyValues(SpinContext& spin)
{
    static constexpr int32_t kBananas[3] = {2, 5, 7};
    int i = int(word(spin, 0) % 3);
    int j = int((uint32_t(i) + word(spin, 1) % 2 + 1) % 3);
    spin.bnsSpecial[1] = kBananas[i];
    spin.bnsSpecial[2] = kBananas[j];
    spin.bnsSpecial[3] = kBananas[3 - i - j];
    if (word(spin, 2) % 3 == 0) {
        spin.bnsSpecial[0] = 2;
        return kBananas[i] * kBananas[j];
    }
    spin.bnsSpecial[0] = 1;
    return kBananas[i];
}

mchVUSKO::mchVUSKO() : linePayMachine(8019), paytable(table("paytable")) {}

void mchVUSKO::UpdateSomeValues(int sub, int, int, int, int)
{
    if (sub == 130) {
        g_StackClientMsgIndex = 0;
    } else if (sub == kStack || sub == kGrab) {
        if (g_StackClientMsgIndex > 7)
            g_StackClientMsgIndex = 0;
        g_StackClientMsgs[g_StackClientMsgIndex++] = sub;
    }
}

void mchVUSKO::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutVUSKO(spin);
    // The moves were for this spin.
    g_StackClientMsgIndex = 0;
}

void mchVUSKO::PayoutVUSKO(SpinContext& spin)
{
    clearLinePayState(spin, clearing());
    const lineShape* shapes = linePayShapes(data().lines);
    for (int line = 0; line < twoWayLinesToPlay(spin, data().lines); ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, shapes[line], sym);
        LinePayVUSKO(spin, sym, spin.betpl, line);
    }
    if (spin.nFeature2 > 0)
        playStackBonus(spin);
    scatterBananas(spin);
}

void mchVUSKO::LinePayVUSKO(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const
{
    if (const v2Row* row = firstMatchRow(paytable, sym)) {
        spin.bnsSLine[2 * line] = row->extra[0];
        spin.onScrItem[2 * line] = row->pay * bet;
        spin.nPay += spin.onScrItem[2 * line];
        raiseLevel(spin, row->extra[0]);
        if (row->extra[0] % 10 == 5)
            return;
    }
    const uint32_t mirrored[kVideoReels] = {sym[4], sym[3], sym[2], sym[1], sym[0]};
    if (const v2Row* row = firstMatchRow(paytable, mirrored)) {
        spin.bnsSLine[2 * line + 1] = row->extra[0] + 5;
        spin.onScrItem[2 * line + 1] = row->pay * bet;
        spin.nPay += spin.onScrItem[2 * line + 1];
        raiseLevel(spin, row->extra[0] + 5);
    }
}

void mchVUSKO::playStackBonus(SpinContext& spin)
{
    // initStackBonusValues
    int draw = 1, stacked = 0, failed = 0;
    int32_t award = 0;
    const int k = vuskoValueLevel(spin.randLine[0]);
    const int32_t unit = spin.betpl * spin.nFeature2;
    for (int i = 0; i < std::min(g_StackClientMsgIndex, 8); ++i) {
        // Four stacks fill the chance tables; more stacks read their last column.
        const int column = std::min(stacked, 3);
        if (g_StackClientMsgs[i] == kStack) {
            if (int32_t(word(spin, draw++) % 100) < kStackChance[column]) {
                ++stacked;
                award += 30 * unit;
                continue;
            }
            spin.nPay += award; // the stack falls: its award so far is collected
            return;
        }
        if (g_StackClientMsgs[i] != kGrab)
            continue;
        if (failed < 3 && int32_t(word(spin, draw++) % 100) >= valueProbs[k][column]) {
            ++failed;
            continue;
        }
        award += finalValues[k][failed] * unit;
        spin.nPay += award;
        return;
    }
}

void mchVUSKO::scatterBananas(SpinContext& spin)
{
    if (reelsShowing(spin, kBanana, spin.posSpecial) < 3)
        return;
    spin.nFeature1 = setMonkeyValues(spin) * spin.betpl * spin.lines;
    spin.nPay += spin.nFeature1;
}

} // namespace QV_SERVER_NS
