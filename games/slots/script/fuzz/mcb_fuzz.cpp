// Loads arbitrary bytes as a compiled script, then runs its initialiser and
// every event of its table on a small budget, and disassembles it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzHost.h"
#include "mcAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    slotsvm::ManualTimers timers;
    slotsvm::ScriptVM vm(timers);
    scriptfuzz::FuzzClient client;
    vm.setClientTable(&client);
    vm.setBudget(5000);
    vm.setMaxThreads(32);
    if (vm.LoadMCB(data, size))
        scriptfuzz::exercise(vm, timers);
    std::string text, error;
    slotsvm::disassemble(data, size, text, error);
    return 0;
}
