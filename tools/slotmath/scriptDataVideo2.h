// slotmath scriptdata for the second-series first-match video machines
// (see scriptData.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

// The generated source of a second-series machine whose module is listed;
// false (and why) otherwise.
bool video2Source(uint32_t machineId, std::string& source, std::string& why);

// The machines video2Source exports, ascending.
std::vector<uint32_t> video2ScriptMachines();

// The module of the machine's server source ("machines/video2/<source>.mcs"),
// empty for an id video2Source does not export.
std::string video2ScriptModule(uint32_t machineId);

} // namespace slotmath
