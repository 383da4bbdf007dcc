// slotmath scriptdata for the two-way machines (8006-8013) and the
// line-pay machines (8014-8030, 8111-8120) (see scriptData.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

// The generated source of a two-way or line-pay machine; false (and why)
// for another id.
bool linePaySource(uint32_t machineId, std::string& source, std::string& why);

// The machines linePaySource exports, ascending.
std::vector<uint32_t> linePayScriptMachines();

// "twoway" for 8006-8013, "linepay" for the line-pay machines, empty for
// another id.
std::string linePayScriptFamily(uint32_t machineId);

// The module of the machine's server source ("machines/video2/<source>.mcs"
// or "machines/linepay/<source>.mcs"), empty for another id.
std::string linePayScriptModule(uint32_t machineId);

// Whether the machine's player plays a bonus on the client and reports it
// (8019, 8022, 8025, 8026, 8027).
bool linePayClientBonus(uint32_t machineId);

// How many of the bonus buttons (SPRITE_BONUS0-4, from the first) act in
// the machine's client bonus; 0 for a machine without one.
int linePayBonusButtons(uint32_t machineId);

} // namespace slotmath
