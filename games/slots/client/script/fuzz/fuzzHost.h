// The client side the script fuzzers run against: a client table whose
// built-ins sleep, raise nested events and reset the machine, so that those
// paths of the engine meet arbitrary code.
#pragma once

#include "scriptVm.h"

namespace scriptfuzz {

class FuzzClient : public slotsvm::ClientTable {
public:
    void call(slotsvm::ScriptVM& vm, std::uint32_t n) override
    {
        switch (n) {
        case 35:   // a sound: sleeps for its length
            vm.RTSleep(static_cast<std::uint32_t>(vm.reg(1)) % 1000);
            break;
        case 80:   // an animation frame: a nested event
            if (++nested < 4)
                vm.dispatchRTEvent(16, vm.reg(1), 0, 0, 0);
            --nested;
            break;
        case 241:   // a machine change from inside a run
            vm.freeRTMem();
            break;
        default:
            vm.setReg(63, static_cast<std::int32_t>(n));
            break;
        }
    }

private:
    int nested = 0;
};

// Runs a loaded machine: every event of its table, then the clock.
inline void exercise(slotsvm::ScriptVM& vm, slotsvm::ManualTimers& timers)
{
    auto events = vm.rtevMap;
    for (auto const& [key, func] : events)
        vm.dispatchRTEvent(key.first, key.second, 1, 2, 3);
    for (int i = 0; i < 3 && timers.pending(); ++i)
        timers.advance(1000);
}

} // namespace scriptfuzz
