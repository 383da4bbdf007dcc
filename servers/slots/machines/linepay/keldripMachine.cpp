// Machine 8018: nine lines matched from reel 1, multiplier wilds on reels 2
// and 4 that double or triple the combinations they carry, and the vine
// climb opened by three trees.
#include "linePayMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kMultiplierWild = 0x200, kTree = 0x400;

constexpr int32_t g_VinesPayouts[25] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 10, 11, 12, 14,
                                        15, 16, 17, 19, 20, 22, 24, 50, 0,  0,  0,  0};

uint32_t word(int i) { return uint32_t(randLine[i]); }

bool carriedByWild(uint32_t s) { return s == 0x8 || s == 0x10 || s == 0x20 || s == 0x40 || s == 0x80 || s == 0x100; }

// Stores a climbed vine and adds its pay.
void climb(int entry, int32_t vine, int32_t& total)
{
    bnsSpecial[entry] = vine;
    total += g_VinesPayouts[vine];
}

} // namespace

int32_t setVinesValues()
{
    int32_t total = 0;
    climb(0, int32_t(word(2) % 9), total);
    switch (word(3) % 3) {
    case 0:
        climb(1, int32_t(9 + word(4) % 3), total);
        break;
    case 1:
        climb(1, int32_t(12 + word(4) % 2), total);
        break;
    default:
        // Marker 21 pays nothing and the climb goes on; 22 and 24 end it.
        bnsSpecial[1] = word(4) % 8 == 0 ? 21 : word(4) % 8 == 1 ? 22 : 24;
        if (bnsSpecial[1] != 21)
            return total;
    }
    switch (word(5) % 3) {
    case 0:
        climb(2, int32_t(14 + word(6) % 2), total);
        break;
    case 1:
        climb(2, int32_t(16 + word(6) % 2), total);
        break;
    default:
        bnsSpecial[2] = word(6) % 8 == 0 ? 21 : word(6) % 8 == 1 ? 22 : 24;
        return total;
    }
    if (word(7) % 3 != 0) {
        uint32_t m = word(8) % 16;
        bnsSpecial[3] = m == 0 ? 21 : m == 1 ? 22 : m <= 3 ? 23 : 24;
        return total;
    }
    climb(3, int32_t(18 + word(8) % 2), total);
    if (word(9) % 3 == 0)
        climb(4, 20, total);
    else
        bnsSpecial[4] = 24;
    return total;
}

mchKELDRIP::mchKELDRIP() : linePayMachine(8018), paytable(table("paytable")) {}

void mchKELDRIP::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    PayoutKELDRIP();
}

void mchKELDRIP::PayoutKELDRIP()
{
    payLinePayLines(
        clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayKELDRIP(sym, betpl, line); },
        [](int, const uint32_t*) {});
    scatterTREE();
}

int32_t mchKELDRIP::LinePayKELDRIP(const uint32_t* sym, int32_t bet, int line) const
{
    int32_t pay = leftLinePay(paytable, sym, bet, line);
    if (pay == 0 || !carriedByWild(sym[0]))
        return pay;
    if (sym[1] == kMultiplierWild) {
        int32_t m1 = int32_t(word(0) % 2 + 2);
        lineflag[line] += 10 * m1;
        pay *= m1;
    }
    if (sym[3] == kMultiplierWild && lineflag[line] > 3) {
        int32_t m2 = int32_t(word(1) % 2 + 2);
        lineflag[line] += 100 * m2;
        pay *= m2;
    }
    return pay;
}

void mchKELDRIP::scatterTREE()
{
    if (reelsShowing(kTree, posSpecial) < 3)
        return;
    nFeature1 = setVinesValues() * betpl * lines;
    nPay += nFeature1;
}

} // namespace QV_SERVER_NS
