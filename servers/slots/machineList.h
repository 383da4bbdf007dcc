// The fixed catalogue of machines the server offers, and the class record
// (the class's code and the pack of art and data it belongs to) of every
// machine the factory can make. The machine list message is built from these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

struct machineListEntry {
    uint32_t id;
    const char* code;
    const char* title;
    uint16_t flags; // passed to the client unchanged
};

struct machineClassInfo {
    uint32_t id;
    const char* classCode;
    const char* pack;
};

// The offered machines, in the order they are sent.
const machineListEntry* allMachines(size_t& count);
// The class record of a machine id; null for an id the server has no class for.
const machineClassInfo* findMachineClass(uint32_t id);
size_t machineClassCount();

} // namespace QV_SERVER_NS
