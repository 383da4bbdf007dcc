// The machine factory: the only place that makes machine objects. Each
// machine family registers a maker for each of its machine ids; a player's
// machine choice asks the table for the id. An id without a maker gets the
// machine of id 1001, the server's stand-in for every unknown choice.
#pragma once

#include <cstdint>
#include <memory>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

using machineMaker = std::unique_ptr<SlotsMachine> (*)();

constexpr uint32_t kFallbackMachine = 1001;

class machineFactory {
public:
    // Registers (or replaces) the maker of an id.
    static void add(uint32_t id, machineMaker make);
    static void remove(uint32_t id);
    static void clear();
    static machineMaker find(uint32_t id);
    static size_t size();

    // A new machine of the id; of id 1001 for an id without a maker; null
    // (with a WARNING) while 1001 has none either. Allocation failures
    // pass to the caller.
    static std::unique_ptr<SlotsMachine> create(uint32_t id);
};

} // namespace QV_SERVER_NS
