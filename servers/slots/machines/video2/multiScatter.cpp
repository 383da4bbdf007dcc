// Scatter kinds counted together: each reel counts once, for the first of
// the kinds found in its first row showing any.
#include "multiScatter.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "videoEngine.h"

namespace QV_SERVER_NS {

namespace {

constexpr int kNone = -1;

// Per reel the first row showing one of the kinds, and which kind (index
// into kinds) it was; kNone for a reel showing none.
void scanKinds(SpinContext& spin, const uint32_t* kinds, int nKinds, int32_t* row, int* kind)
{
    for (int r = 0; r < kVideoReels; ++r) {
        row[r] = kNone;
        kind[r] = kNone;
        for (int y = 0; y < kVideoRows && kind[r] == kNone; ++y) {
            uint32_t s = uint32_t(spin.RR[y * kVideoReels + r]);
            for (int k = 0; k < nKinds; ++k) {
                if (s & kinds[k]) {
                    row[r] = y;
                    kind[r] = k;
                    break;
                }
            }
        }
    }
}

void clearRows(int32_t* rows)
{
    std::fill(rows, rows + kVideoReels, -1);
}

} // namespace

void scatterSTA(SpinContext& spin)
{
    static constexpr uint32_t kKinds[3] = {0x40, 0x80, 0x100};
    spin.nFeature1 = spin.nFeature2 = spin.nFeature3 = spin.randph1 = 0;
    int32_t* rowsOf[3] = {spin.posSpecial, spin.posSpecial2, spin.bnsSpecial};
    for (int32_t* rows : rowsOf)
        clearRows(rows);
    int32_t row[kVideoReels];
    int kind[kVideoReels];
    scanKinds(spin, kKinds, 3, row, kind);
    int count[3] = {0, 0, 0}, n = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        if (kind[r] == kNone)
            continue;
        rowsOf[kind[r]][r] = row[r];
        ++count[kind[r]];
        ++n;
    }
    // The first rule that holds pays; the others do not.
    int32_t* prize[3] = {&spin.nFeature1, &spin.nFeature2, &spin.nFeature3};
    static constexpr int32_t kFive[3] = {400, 300, 200}, kFour[3] = {40, 30, 20};
    const int32_t t = totalBet(spin);
    for (int k = 0; k < 3; ++k)
        if (count[k] == 5) {
            *prize[k] = kFive[k] * t;
            return;
        }
    if (n == 5) {
        spin.randph1 = 50 * t;
        return;
    }
    for (int k = 0; k < 3; ++k)
        if (count[k] == 4) {
            *prize[k] = kFour[k] * t;
            return;
        }
    if (n == 4)
        spin.randph1 = 5 * t;
}

void scatterBriddo(SpinContext& spin)
{
    static constexpr uint32_t kKinds[2] = {0x1, 0x2};
    spin.nFeature1 = spin.nFeature2 = 0;
    clearRows(spin.posSpecial);
    clearRows(spin.posSpecial2);
    int32_t row[kVideoReels];
    int kind[kVideoReels];
    scanKinds(spin, kKinds, 2, row, kind);
    int count[2] = {0, 0};
    int32_t* rowsOf[2] = {spin.posSpecial, spin.posSpecial2};
    for (int r = 0; r < kVideoReels; ++r) {
        if (kind[r] == kNone)
            continue;
        rowsOf[kind[r]][r] = row[r];
        ++count[kind[r]];
    }
    // The substitute stands on reel 0 for the kind reel 4 shows; a reel 0
    // that already counts that kind is not counted twice.
    if (kind[4] != kNone && kind[0] != kind[4]) {
        int32_t sub[kVideoReels];
        if (scanScatter(spin, 0x400, sub, 0x1) != 0) {
            rowsOf[kind[4]][0] = sub[0];
            ++count[kind[4]];
            (kind[4] == 0 ? spin.nFeature1 : spin.nFeature2) = 1;
        }
    }
    const int32_t t = totalBet(spin);
    int32_t p = 0;
    static constexpr int32_t kOnes[6] = {0, 0, 0, 3, 15, 75}, kTwos[6] = {0, 0, 0, 2, 10, 50};
    if (count[0] >= 3)
        p = kOnes[count[0]] * t;
    if (count[1] >= 3)
        p = kTwos[count[1]] * t;
    spin.randph1 = reduceWord(spin.randph1, 3) + 2;
    if (spin.nFeature1 == 1)
        spin.nFeature1 = p * spin.randph1;
    else if (spin.nFeature2 == 1)
        spin.nFeature2 = p * spin.randph1;
    else
        spin.nPay += p;
}

void scatterSCB(SpinContext& spin)
{
    static constexpr int32_t kPays[6] = {0, 0, 0, 5, 50, 500};
    int n = scatterCount(scanScatter(spin, 0x100, spin.posSpecial));
    spin.nFeature1 = n >= 3 ? 1 : 0;
    spin.nPay += kPays[n] * totalBet(spin);
}

} // namespace QV_SERVER_NS
