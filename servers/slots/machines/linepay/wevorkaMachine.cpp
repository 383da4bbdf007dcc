// Machine 8023: twenty-five two-way lines whose wild is bit 28 (a symbol
// here like any other, whatever other machines use that bit for), a
// video-bonus run the client plays for show, and the wallet scatter.
#include "linePayMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kVideoBonus = 0x1, kWallet = 0x2;

} // namespace

mchWEVORKA::mchWEVORKA() : linePayMachine(8023), payt(table("payt")) {}

void mchWEVORKA::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutWEVORKA(spin);
}

void mchWEVORKA::PayoutWEVORKA(SpinContext& spin)
{
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    spin.specialLine1 = -1;
    const lineShape* shapes = linePayShapes(data().lines);
    payLinePayLines(
        spin, clearing(), data().lines,
        [&](int line, const uint32_t* sym) {
            VideoBonus2Test(spin, sym, shapes[line], line);
            return twoWayLinePay(spin, payt, sym, spin.betpl, line);
        },
        [](int, const uint32_t*) {});
    scatterWallets(spin);
}

void mchWEVORKA::VideoBonus2Test(SpinContext& spin, const uint32_t* sym, const lineShape& shape, int line)
{
    int code = equalRun(sym, kVideoBonus);
    if (code == 0)
        return;
    spin.bnsSLine[line] = code;
    spin.specialLine1 = line;
    // A left run fills the rows from entry 0 up, a right run from entry 4 down.
    int n = code > 5 ? code - 5 : code;
    std::fill(std::begin(spin.posSpecial), std::end(spin.posSpecial), -1);
    for (int i = 0; i < n; ++i) {
        int r = code > 5 ? 4 - i : i;
        spin.posSpecial[r] = shape[r];
    }
    spin.nFeature2 = 1;
}

void mchWEVORKA::scatterWallets(SpinContext& spin)
{
    if (reelsShowing(spin, kWallet, spin.posSpecial2) < 3)
        return;
    spin.nFeature1 = int32_t((uint32_t(spin.randLine[0]) % 4) * 10 + 20) * spin.betpl * spin.lines;
    spin.nPay += spin.nFeature1;
}

} // namespace QV_SERVER_NS
