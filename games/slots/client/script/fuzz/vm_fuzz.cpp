// Runs arbitrary code segments behind a fixed event table. The input is up
// to five segments (function ids 0-4), each a 16-bit little-endian length
// and that many bytes of code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzzHost.h"

namespace {

// Builds a program image from fuzz input and runs it. The entry point writes a zero byte, a fixed
// table of five events and then the segments cut from the input, with put32 appending every image
// word low byte first. Only an image that LoadMCB accepts is exercised.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::uint8_t> image{0};
    std::uint32_t const events[][3] = {{1, 1, 1}, {15, 140, 2}, {16, 0, 3}, {3, 168, 4}, {11, 0, 1}};
    put32(image, 5);
    for (auto const& e : events)
        for (std::uint32_t v : e)
            put32(image, v);
    std::vector<std::vector<std::uint8_t>> segments;
    std::size_t p = 0;
    while (segments.size() < 5 && size - p >= 2) {
        std::size_t n = data[p] | (data[p + 1] << 8);
        p += 2;
        // A length that overruns the input is cut to what is left, so p never passes size and the
        // unsigned size - p in the loop test cannot wrap. Input 05 00 AA asks for five bytes and
        // gets a segment of one.
        n = n < size - p ? n : size - p;
        segments.emplace_back(data + p, data + p + n);
        p += n;
    }
    put32(image, static_cast<std::uint32_t>(segments.size()));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        put32(image, static_cast<std::uint32_t>(i));
        put32(image, static_cast<std::uint32_t>(segments[i].size()));
        image.insert(image.end(), segments[i].begin(), segments[i].end());
    }
    slotsvm::ManualTimers timers;
    slotsvm::ScriptVM vm(timers);
    scriptfuzz::FuzzClient client;
    vm.setClientTable(&client);
    vm.setBudget(5000);
    vm.setMaxThreads(32);
    if (vm.LoadMCB(image.data(), image.size()))
        scriptfuzz::exercise(vm, timers);
    return 0;
}
