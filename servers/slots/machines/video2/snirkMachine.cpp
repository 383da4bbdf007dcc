// Dial, safes and vault bonuses on top of the two-way line pays. The dial
// and safes bonuses draw from blocks of five words per trigger; the spin
// carries three blocks, so a fourth trigger of one kind reuses them in turn
// instead of reading past the copied words.
#include "snirkMachine.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

constexpr int32_t g_SafePayouts[27] = {750, 50, 100, 200, 750, 50,   100, 150, 1500, 100, 150, 500, 2000, 50,
                                       100, 50, 500, 100, 150, 1000, 150, 100, 250,  750, 100, 150, 200};
// Three blocks of five match the fifteen words that evaluate copies into randLine.
constexpr int kBlockWords = 5, kBlocks = 3;

int runLength(int code)
{
    // Codes above 5 carry the run length plus 5, so 8 is a run of 3.
    return code > 5 ? code - 5 : code;
}

int blockOf(int32_t trigger)
{
    // Triggers count from 1: the first three start at words 0, 5 and 10, and the fourth starts at
    // 0 again.
    return int((trigger - 1) % kBlocks) * kBlockWords;
}

int32_t dialBonus(SpinContext& spin, int n)
{
    int b = blockOf(++spin.nFeature1);
    int32_t shown = 0;
    for (int i = 0; i < n; ++i) {
        // A digit d of 1 to 9 pays d + 1 times the line bet and is appended as a hexadecimal
        // digit. Digits 3 and 7 pay 4 + 8 = 12 line bets and return 0x37.
        int32_t d = reduceWord(spin.randLine[b + i], 9) + 1;
        spin.nPay += (d + 1) * spin.betpl;
        shown = shown * 16 + d;
    }
    return shown;
}

int32_t safesBonus(SpinContext& spin, int)
{
    int b = blockOf(++spin.nFeature2);
    // The block's first word sets the number of picks and also draws the first safe. A result of 0
    // is raised to 1, so one pick is twice as likely as two or three.
    int32_t picks = reduceWord(spin.randLine[b], 4);
    if (picks == 0)
        picks = 1;
    int32_t list = 0;
    for (int i = 0; i < picks; ++i) {
        int32_t j = reduceWord(spin.randLine[b + i], int32_t(std::size(g_SafePayouts)));
        spin.nPay += g_SafePayouts[j] * spin.betpl;
        // Base 32 has room for indices 0 to 26, and the pick count goes in the lowest four bits.
        // Indices 4 and 9 give (4 * 32 + 9) * 16 + 2 = 2194.
        list = list * 32 + j;
    }
    return list * 16 + picks;
}

int32_t vaultBonus(SpinContext& spin, int)
{
    ++spin.nFeature3;
    static constexpr int32_t kLimit[4] = {27, 51, 66, 81}, kPay[4] = {100, 200, 500, 2500};
    // Word 0 is used for each vault trigger, so repeated triggers in a spin win the same level.
    // The levels cover 27, 24, 15 and 15 of 81 values; 60 pays 500 and returns 3.
    int32_t r = reduceWord(spin.randLine[0], 81);
    int level = 0;
    while (level < 3 && r >= kLimit[level])
        ++level;
    spin.nPay += kPay[level] * spin.betpl;
    return level + 1;
}

struct bonusKind {
    uint32_t symbol;
    int32_t kind;
    int32_t (*play)(SpinContext&, int runLength);
};

constexpr bonusKind kBonuses[] = {
    {mchSNIRK::kDial, 1, dialBonus},
    {mchSNIRK::kSafes, 2, safesBonus},
    {mchSNIRK::kVault, 3, vaultBonus},
};

} // namespace

mchSNIRK::mchSNIRK() : video2Machine(8008), paytable(table("paytable")) {}

void mchSNIRK::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // These must be in place before the lines are paid, because the bonuses draw from randLine
    // while the lines are walked.
    std::copy(result.words, result.words + 15, spin.randLine);
    payTwoWayLines(
        spin, {}, data().lines,
        [&](int line, const uint32_t* sym) {
            const v2Row* row = twoWayRow(paytable, sym, spin.bnsSLine[line]);
            return row ? row->pay * spin.betpl : 0;
        },
        [&spin](int line, const uint32_t* sym) {
            for (const bonusKind& b : kBonuses) {
                int code = equalRun(sym, b.symbol);
                if (code == 0)
                    continue;
                // Entries from 25 on hold the bonus kind, apart from the run codes stored by line
                // number.
                spin.bnsSLine[25 + line] = b.kind;
                int32_t shown = b.play(spin, runLength(code));
                // Stores the full code, not the shortened run length, so codes above 5 stay
                // distinct from those below.
                spin.bnsSLine[line] = code;
                spin.onScrItem[line] = shown;
            }
        });
}

} // namespace QV_SERVER_NS
