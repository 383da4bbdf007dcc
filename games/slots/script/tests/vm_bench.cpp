// Speed of the interpreter: 10^6 turns of a MOV/ADD/CMP/JLT loop on a frame
// variable and a global, against a native loop doing the same work
// through the same checked accessors, measured in the same run. The ratio
// counter is the script's time over the native floor.
#include <benchmark/benchmark.h>

#include "cpuClock.h"
#include "mcAssembler.h"
#include "scriptVm.h"

namespace {

using namespace slotsvm;

constexpr std::int32_t kTurns = 1000000;

char const* const kLoop =
    ".func 0 init\n  repdata 4 u32 0\n  ret\n"
    ".func 1 loop\n  push #0\n"
    "top:\n  mov [g+0], [f+0]\n  add [f+0], #1\n  cmp [f+0], #1000000\n  jlt top\n  ret\n";

// The same turns in C++ through the same checked accessors: each turn
// resolves the frame and global addresses as the interpreter does and
// reads and writes them through Ref::span and the little-endian helpers.
std::int32_t nativeLoop(ScriptVM const& vm, FuncInst const& inst)
{
    for (;;) {
        std::uint8_t* f = vm.address(0x10000, &inst).span(4);
        std::uint8_t* g0 = vm.address(256, &inst).span(4);
        if (!f || !g0)
            return -1;
        putLe32(g0, le32(f));
        f = vm.address(0x10000, &inst).span(4);
        putLe32(f, le32(f) + 1);
        benchmark::ClobberMemory();
        if (static_cast<std::int32_t>(le32(vm.address(0x10000, &inst).span(4))) >= kTurns)
            return static_cast<std::int32_t>(le32(g0));
    }
}

double nativeSeconds(ScriptVM const& vm)
{
    Block frameBlock;
    frameBlock.bytes.assign(16, 0);
    FuncInst inst;
    inst.funcId = 1;
    inst.frame = Ref{&frameBlock, 0};
    double start = testkit::threadCpuSeconds();
    benchmark::DoNotOptimize(nativeLoop(vm, inst));
    return testkit::threadCpuSeconds() - start;
}

void BM_ScriptLoop(benchmark::State& state)
{
    AsmResult r = assemble(kLoop, "loop.mas");
    ManualTimers timers;
    ScriptVM vm(timers);
    vm.LoadMCB(r.image.data(), r.image.size());
    double floor = nativeSeconds(vm);
    double script = 0;
    int runs = 0;
    for (auto _ : state) {
        double start = testkit::threadCpuSeconds();
        vm.newThread(1);
        script += testkit::threadCpuSeconds() - start;
        ++runs;
    }
    state.counters["native_ms"] = floor * 1e3;
    state.counters["script_ms"] = script / runs * 1e3;
    state.counters["ratio"] = script / runs / floor;
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

} // namespace
