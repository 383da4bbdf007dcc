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

void mchWEVORKA::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    PayoutWEVORKA();
}

void mchWEVORKA::PayoutWEVORKA()
{
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    specialLine1 = -1;
    const lineShape* shapes = linePayShapes(data().lines);
    payLinePayLines(
        clearing(), data().lines,
        [&](int line, const uint32_t* sym) {
            VideoBonus2Test(sym, shapes[line], line);
            return twoWayLinePay(payt, sym, betpl, line);
        },
        [](int, const uint32_t*) {});
    scatterWallets();
}

void mchWEVORKA::VideoBonus2Test(const uint32_t* sym, const lineShape& shape, int line)
{
    int code = equalRun(sym, kVideoBonus);
    if (code == 0)
        return;
    bnsSLine[line] = code;
    specialLine1 = line;
    // A left run fills the rows from entry 0 up, a right run from entry 4 down.
    int n = code > 5 ? code - 5 : code;
    std::fill(std::begin(posSpecial), std::end(posSpecial), -1);
    for (int i = 0; i < n; ++i) {
        int r = code > 5 ? 4 - i : i;
        posSpecial[r] = shape[r];
    }
    nFeature2 = 1;
}

void mchWEVORKA::scatterWallets()
{
    if (reelsShowing(kWallet, posSpecial2) < 3)
        return;
    nFeature1 = int32_t((uint32_t(randLine[0]) % 4) * 10 + 20) * betpl * lines;
    nPay += nFeature1;
}

} // namespace QV_SERVER_NS
