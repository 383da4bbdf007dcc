// The reel and spin-result built-ins of the client table. A reel index
// outside the machine's reels makes a reel built-in do nothing (a query
// answers 0); every script address is read and written through the checked
// accessors, and a range that leaves script memory does nothing.
#pragma once

#include <cstdint>

#include "clientTable.h"

namespace slotsClientNS {

// Runs client built-in `index` when it is a reel built-in; false otherwise.
bool callReelBuiltin(slotsvm::ClientScript& c, uint32_t index);
// The same for the spin-result built-ins.
bool callResultBuiltin(slotsvm::ClientScript& c, uint32_t index);

} // namespace slotsClientNS
