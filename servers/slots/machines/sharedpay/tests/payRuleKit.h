// What the shared-pay rule tests share: the window a pay routine reads in
// RR, shown as the machine's evaluation leaves it before the call, and the
// centre-row case whose only outcome is the pay and the TOP flag.
#pragma once

#include <gtest/gtest.h>

#include "payRules.h"
#include "sharedPayMachine.h"
#include "../../../tests/testSpin.h"

namespace QV_SERVER_NS::paytest {

constexpr uint32_t B = kBlankCell;

// Up to five reels, top row first as the player sees it.
struct window {
    uint32_t above[5], centre[5], below[5];
};

// Puts the first `reels` reels of w in RR (centre row, then above, then
// below) and leaves the rest of the spin state alone.
inline void showRows(const window& w, int reels)
{
    for (int r = 0; r < reels; ++r) {
        g_spin.RR[5 + r] = int32_t(w.above[r]);
        g_spin.RR[r] = int32_t(w.centre[r]);
        g_spin.RR[10 + r] = int32_t(w.below[r]);
    }
}

// Clears the spin state and shows s0 s1 s2 on the centre row with `coins`
// played.
inline void showCentre(uint32_t s0, uint32_t s1, uint32_t s2, int32_t coins)
{
    clearSpin();
    g_spin.RR[0] = int32_t(s0);
    g_spin.RR[1] = int32_t(s1);
    g_spin.RR[2] = int32_t(s2);
    g_spin.played = coins;
}

struct centreCase {
    const char* what;
    void (*routine)(SpinContext&);
    uint32_t s0, s1, s2;
    int32_t coins;
    int32_t pay, top;
};

// Runs the routine on the case's centre row: it pays and flags TOP as the
// case says and never hits the jackpot.
inline void expectCentreCase(const centreCase& c)
{
    showCentre(c.s0, c.s1, c.s2, c.coins);
    c.routine(g_spin);
    EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
    EXPECT_EQ(g_spin.bHighestPay, c.top) << c.what;
    EXPECT_EQ(g_spin.bJackpotHit, 0) << c.what;
}

} // namespace QV_SERVER_NS::paytest
