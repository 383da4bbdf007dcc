// The sprite built-ins of the client table: create, delete, show, enable,
// move, align, scale and query the machine's client sprites and manage
// their sub-images. Every sprite is named by its id; a missing one does
// nothing (a query answers 0), and every script address is read through the
// checked accessors (a bad one does nothing).
#pragma once

#include <cstdint>

#include "clientTable.h"

namespace slotsClientNS {

// Runs client built-in `index` when it is a sprite built-in; false otherwise.
bool callSpriteBuiltin(slotsvm::ClientScript& c, uint32_t index);

} // namespace slotsClientNS
