// Runs arbitrary code segments behind a fixed event table (the input's form
// is segmentsImage's).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::uint8_t> image = scriptfuzz::segmentsImage(data, size);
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
