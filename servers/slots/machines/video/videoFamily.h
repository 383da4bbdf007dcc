// The registry of the video machines: each family hands the machine factory
// a maker per id and keeps, for the tools, the machine's line rule (the pay
// of one line's five symbols at one coin a line) and its series, so that
// slotmath finds every video machine here and works the line return out of
// the very rule the server plays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machineFactory.h"
#include "videoData.h"
#include "videoEngine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

using videoLineRule = int32_t (*)(SpinContext& spin, const uint32_t* symbols);

// Whose tables a machine plays: the first series' class table and strip
// sets, or the second series' embedded machine data.
enum class videoSeries : uint8_t { first, second };

struct videoMachineEntry {
    uint32_t id;
    machineMaker make;
    videoLineRule linePay; // null: the machine's lines are paid only through its spin
    videoSeries series = videoSeries::first;
};

// Registers the entries with the machine factory and keeps them for the
// tools; an entry of an id already kept replaces it.
void addVideoMachines(const videoMachineEntry* entries, size_t count);
// Null for an id no family added.
const videoMachineEntry* findVideoMachine(uint32_t id);
// Every kept entry's id, ascending; count is their number.
size_t videoMachineIds(uint32_t* out, size_t capacity);

// The main strips and steering rows of a machine's data; both null when the
// id has no data (the machine then has no strips to play).
struct videoTables {
    const ReelNode* strips = nullptr;
    const int32_t* steer = nullptr;
};
videoTables mainVideoTables(uint32_t id);

} // namespace QV_SERVER_NS
