// The client built-ins of the machine's displays: number and text displays
// and the progressive meters (numberBuiltins.cpp), pay lines, wins, tags,
// the coin shower and the grid helpers (paylineBuiltins.cpp). Each answers
// false for an index that is not its own.
#pragma once

#include <cstdint>

#include "clientTable.h"

namespace slotsClientNS {

bool callNumberBuiltin(slotsvm::ClientScript& c, uint32_t index);
bool callPaylineBuiltin(slotsvm::ClientScript& c, uint32_t index);

} // namespace slotsClientNS
