// The spin context the tests evaluate machines in: one for the test
// program, which each test clears before it starts (clearSpin), as the spin
// driver starts a fresh one for every spin. Tests that spin through a
// player read what the spin wrote from the player's own context.
#pragma once

#include "spinContext.h"

namespace QV_SERVER_NS {

inline SpinContext g_spin;

inline void clearSpin()
{
    g_spin = SpinContext{};
}

} // namespace QV_SERVER_NS
