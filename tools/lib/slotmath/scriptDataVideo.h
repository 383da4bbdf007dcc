// slotmath scriptdata for the video machines (see scriptData.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

// The generated source of a first-series video machine; false (and why)
// for an id without a class row, data or a listed machine source.
bool videoSource(uint32_t machineId, std::string& source, std::string& why);

// The first-series machines videoSource exports, ascending.
std::vector<uint32_t> videoScriptMachines();

// The module of the machine's source ("machines/video1/<source>.mcs"),
// empty for an id videoSource does not export.
std::string videoScriptModule(uint32_t machineId);

// The feature-round part of a video machine's generated source: its
// ROUND_KIND, its machineRound and the rounds engine.
std::string videoRoundSource(uint32_t machineId);

} // namespace slotmath
