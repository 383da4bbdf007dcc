// The client side the script fuzzers run against: a client table whose
// built-ins sleep, raise nested events and reset the machine, so that those
// paths of the engine meet arbitrary code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scriptVm.h"

namespace scriptfuzz {

class FuzzClient : public slotsvm::ClientTable {
public:
    void call(slotsvm::ScriptVM& vm, std::uint32_t n) override
    {
        switch (n) {
        case 35: // a sound: sleeps for its length
            vm.RTSleep(static_cast<std::uint32_t>(vm.reg(1)) % 1000);
            break;
        case 80: // an animation frame: a nested event
            if (++nested < 4)
                vm.dispatchRTEvent(16, vm.reg(1), 0, 0, 0);
            --nested;
            break;
        case 241: // a machine change from inside a run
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

// The machine image vm_fuzz runs for an input: up to five code segments
// (function ids 0-4), each a 16-bit little-endian length and that many
// bytes of code, behind a fixed event table.
inline std::vector<std::uint8_t> segmentsImage(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::uint8_t> image{0};
    auto put32 = [&image](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            image.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    std::uint32_t const events[][3] = {{1, 1, 1}, {15, 140, 2}, {16, 0, 3}, {3, 168, 4}, {11, 0, 1}};
    put32(5);
    for (auto const& e : events)
        for (std::uint32_t v : e)
            put32(v);
    std::vector<std::vector<std::uint8_t>> segments;
    std::size_t p = 0;
    while (segments.size() < 5 && size - p >= 2) {
        std::size_t n = data[p] | (data[p + 1] << 8);
        p += 2;
        n = n < size - p ? n : size - p;
        segments.emplace_back(data + p, data + p + n);
        p += n;
    }
    put32(static_cast<std::uint32_t>(segments.size()));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        put32(static_cast<std::uint32_t>(i));
        put32(static_cast<std::uint32_t>(segments[i].size()));
        image.insert(image.end(), segments[i].begin(), segments[i].end());
    }
    return image;
}

} // namespace scriptfuzz
