// slotmath scriptdata for the second-series first-match video machines
// (see scriptData.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QV_SERVER_NS {
struct v2Data;
}

namespace slotmath {

// A second-series machine's data as script constants: its class row and
// strips, the series' line tables, and its pay tables; a table one of the
// machines sharing its module (mates) reads and it lacks is empty.
std::string video2DataSource(const QV_SERVER_NS::v2Data& d, std::vector<uint32_t> const& mates);

// The generated source of a second-series machine whose module is listed;
// false (and why) otherwise.
bool video2Source(uint32_t machineId, std::string& source, std::string& why);

// The machines video2Source exports, ascending.
std::vector<uint32_t> video2ScriptMachines();

// The module of the machine's server source ("machines/video2/<source>.mcs"),
// empty for an id video2Source does not export.
std::string video2ScriptModule(uint32_t machineId);

} // namespace slotmath
