// Machine 8018: nine lines matched from reel 1, multiplier wilds on reels 2
// and 4 that double or triple the combinations they carry, and the vine
// climb opened by three trees.
#include "linePayMachines.h"

#include <algorithm>

namespace QV_SERVER_NS {

namespace {

// Pays each line from its first matching row, raised by the multiplier wilds, then plays the vine
// climb when enough reels show a tree. evaluate copies the record's words to randLine first: words
// 0 and 1 set the wild factors, the same for every line of the spin, and the later ones steer the
// climb. The climb follows the line loop, whose clearing zeroes nFeature1.
constexpr uint32_t kMultiplierWild = 0x200, kTree = 0x400;

// Indexed by vine: 0 to 20 are climbed vines, 21 to 24 the markers, which pay nothing.
constexpr int32_t g_VinesPayouts[25] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 10, 11, 12, 14,
                                        15, 16, 17, 19, 20, 22, 24, 50, 0,  0,  0,  0};

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

bool carriedByWild(uint32_t s)
{
    return s == 0x8 || s == 0x10 || s == 0x20 || s == 0x40 || s == 0x80 || s == 0x100;
}

// Stores a climbed vine and adds its pay.
void climb(SpinContext& spin, int entry, int32_t vine, int32_t& total)
{
    spin.bnsSpecial[entry] = vine;
    total += g_VinesPayouts[vine];
}

} // namespace

// Each step reads one word for its branch and the next for the vine. Words 2 to 5 of 10, 3, 5 and
// 2 climb vines 1 and 11 for 3 + 12 = 15, then stop at the third step.
int32_t setVinesValues(SpinContext& spin)
{
    int32_t total = 0;
    climb(spin, 0, int32_t(word(spin, 2) % 9), total);
    switch (word(spin, 3) % 3) {
    case 0:
        climb(spin, 1, int32_t(9 + word(spin, 4) % 3), total);
        break;
    case 1:
        climb(spin, 1, int32_t(12 + word(spin, 4) % 2), total);
        break;
    default:
        // Marker 21 pays nothing and the climb goes on; 22 and 24 end it.
        spin.bnsSpecial[1] = word(spin, 4) % 8 == 0 ? 21 : word(spin, 4) % 8 == 1 ? 22 : 24;
        if (spin.bnsSpecial[1] != 21)
            return total;
    }
    switch (word(spin, 5) % 3) {
    case 0:
        climb(spin, 2, int32_t(14 + word(spin, 6) % 2), total);
        break;
    case 1:
        climb(spin, 2, int32_t(16 + word(spin, 6) % 2), total);
        break;
    default:
        // At this step every marker ends the climb, 21 included.
        spin.bnsSpecial[2] = word(spin, 6) % 8 == 0 ? 21 : word(spin, 6) % 8 == 1 ? 22 : 24;
        return total;
    }
    if (word(spin, 7) % 3 != 0) {
        uint32_t m = word(spin, 8) % 16;
        spin.bnsSpecial[3] = m == 0 ? 21 : m == 1 ? 22 : m <= 3 ? 23 : 24;
        return total;
    }
    climb(spin, 3, int32_t(18 + word(spin, 8) % 2), total);
    if (word(spin, 9) % 3 == 0)
        climb(spin, 4, 20, total);
    else
        spin.bnsSpecial[4] = 24;
    return total;
}

mchKELDRIP::mchKELDRIP() : linePayMachine(8018), paytable(table("paytable")) {}

void mchKELDRIP::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutKELDRIP(spin);
}

void mchKELDRIP::PayoutKELDRIP(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines,
        [&](int line, const uint32_t* sym) { return LinePayKELDRIP(spin, sym, spin.betpl, line); },
        [](int, const uint32_t*) {});
    scatterTREE(spin);
}

int32_t mchKELDRIP::LinePayKELDRIP(SpinContext& spin, const uint32_t* sym, int32_t bet, int line) const
{
    int32_t pay = leftLinePay(spin, paytable, sym, bet, line);
    // The line's first symbol decides whether wilds multiply; otherwise lineflag keeps the plain
    // row code.
    if (pay == 0 || !carriedByWild(sym[0]))
        return pay;
    if (sym[1] == kMultiplierWild) {
        int32_t m1 = int32_t(word(spin, 0) % 2 + 2);
        // Factors are packed above the row's code, reel 2's in the tens and reel 4's in the
        // hundreds: code 4 with factors 3 and 2 becomes 234 and pays six times.
        spin.lineflag[line] += 10 * m1;
        pay *= m1;
    }
    if (sym[3] == kMultiplierWild && spin.lineflag[line] > 3) {
        int32_t m2 = int32_t(word(spin, 1) % 2 + 2);
        spin.lineflag[line] += 100 * m2;
        pay *= m2;
    }
    return pay;
}

void mchKELDRIP::scatterTREE(SpinContext& spin)
{
    // Counts reels, so two trees on one reel are one. The rows stay in posSpecial even when the
    // climb does not open.
    if (reelsShowing(spin, kTree, spin.posSpecial) < 3)
        return;
    spin.nFeature1 = setVinesValues(spin) * spin.betpl * spin.lines;
    spin.nPay += spin.nFeature1;
}

} // namespace QV_SERVER_NS
