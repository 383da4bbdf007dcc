// slotmath scriptdata for the shared-pay machines (see scriptData.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

// The generated source of a shared-pay machine; false (and why) for an id
// without a class row, data or rulebook, or whose rulebook reaches a hook
// that has no ported name.
bool sharedPaySource(uint32_t machineId, std::string& source, std::string& why);

// The shared-pay machines sharedPaySource exports, ascending.
std::vector<uint32_t> sharedPayScriptMachines();

} // namespace slotmath
