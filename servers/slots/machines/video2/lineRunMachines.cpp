// The run and pattern reports of 8006 and 8009 and 8006's coin scatter.
// posSpecial2 keeps the rows of the first line that showed a run; later run
// lines may still clear places outside their own run, which the client's
// display of those machines expects.
#include "lineRunMachines.h"

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

constexpr lineRunRules kVortubax{8006, 0x1, {0x4, 0, 0, 0, 0x40}, 0x800, 250};
constexpr lineRunRules kPznolt{8009, 0x20, {0x418, 0, 0x418, 0, 0x418}, 0, 0};

// Clears the places after (or before) a run of x; sets nFeature2 when a
// line holds one.
void runTest(SpinContext& spin, const uint32_t* s, uint32_t x)
{
    if (s[0] == x && s[1] == x) {
        if (s[2] != x)
            return;
        spin.nFeature2 = 1;
        if (s[3] != x)
            spin.posSpecial2[3] = spin.posSpecial2[4] = -1;
        else if (s[4] != x)
            spin.posSpecial2[4] = -1;
    } else if (s[2] == x && s[3] == x && s[4] == x) {
        spin.nFeature2 = 1;
        if (s[1] != x)
            spin.posSpecial2[0] = spin.posSpecial2[1] = -1;
        else if (s[0] != x)
            spin.posSpecial2[0] = -1;
    }
}

// A pattern reel counts in the first row whose symbol is exactly one of
// its pattern symbols.
bool patternSymbol(uint32_t s, uint32_t set)
{
    return s != 0 && (s & set) == s && __builtin_popcount(s) == 1;
}

void patternTest(SpinContext& spin, const uint32_t* pattern)
{
    spin.nFeature1 = 0;
    bool all = true;
    for (int r = 0; r < kV2Reels; ++r) {
        spin.posSpecial[r] = -1;
        if (pattern[r] == 0)
            continue;
        for (int row = 0; row < 3 && spin.posSpecial[r] < 0; ++row)
            if (patternSymbol(uint32_t(spin.RR[kV2Reels * row + r]), pattern[r]))
                spin.posSpecial[r] = row;
        all = all && spin.posSpecial[r] >= 0;
    }
    if (all)
        spin.nFeature1 = 1;
}

void scatterTest(SpinContext& spin, uint32_t scatter, int32_t coins)
{
    spin.nFeature3 = 0;
    int count = 0;
    for (int32_t s : spin.RR)
        count += uint32_t(s) == scatter;
    if (count >= 2) {
        spin.nFeature3 = count * coins;
        spin.nPay += spin.nFeature3;
    }
}

} // namespace

lineRunMachine::lineRunMachine(const lineRunRules& r) : video2Machine(r.id), rules(r), payt(table("payt")) {}

void lineRunMachine::evaluate(SpinContext& spin, const tag_SLOTS_RESULT&)
{
    payTwoWayLines(
        spin, {}, data().lines,
        [&](int line, const uint32_t* sym) {
            if (spin.nFeature2 == 0)
                for (int r = 0; r < kV2Reels; ++r)
                    spin.posSpecial2[r] = kLinesTwentyFive[line][r];
            runTest(spin, sym, rules.runSymbol);
            const v2Row* row = twoWayRow(payt, sym, spin.bnsSLine[line]);
            return row ? row->pay * spin.betpl : 0;
        },
        [](int, const uint32_t*) {});
    if (rules.scatter)
        scatterTest(spin, rules.scatter, rules.scatterCoins);
    patternTest(spin, rules.pattern);
}

mchVORTUBAX::mchVORTUBAX() : lineRunMachine(kVortubax) {}
mchPZNOLT::mchPZNOLT() : lineRunMachine(kPznolt) {}

} // namespace QV_SERVER_NS
