// Machine math of the line-pay machines whose return the spin driver
// completes: a scripted client plays through a player of the server, takes
// every free spin the ledger owes and, knowing its results in advance,
// reports what pays most within what the server honours.
#pragma once

#include <cstdint>

#include "video2Math.h"

namespace slotmath {

// Whether the machine's return needs the driver (free spins, reports).
bool linePayPlaysThroughDriver(uint32_t id);

// Plays `spins` paid spins at betpl coins on `lines` lines, with the free
// spins they win; the return is everything won over everything charged.
video2Sim simulateLinePay(uint32_t id, int betpl, int lines, uint64_t spins, uint32_t seed);

} // namespace slotmath
