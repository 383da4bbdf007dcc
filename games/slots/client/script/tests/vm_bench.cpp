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

// The same turns in C++ through Ref::span and the little-endian helpers.
std::int32_t nativeLoop(Ref frame, Ref globals)
{
    for (;;) {
        std::uint8_t* f = frame.span(4);
        std::uint8_t* g0 = globals.span(4);
        if (!f || !g0)
            return -1;
        putLe32(g0, le32(f));
        putLe32(f, le32(f) + 1);
        if (static_cast<std::int32_t>(le32(f)) >= kTurns)
            return static_cast<std::int32_t>(le32(g0));
    }
}

double nativeSeconds()
{
    Block frameBlock, globalBlock;
    frameBlock.bytes.assign(16, 0);
    globalBlock.bytes.assign(16, 0);
    double start = testkit::threadCpuSeconds();
    benchmark::DoNotOptimize(nativeLoop(Ref{&frameBlock, 0}, Ref{&globalBlock, 0}));
    return testkit::threadCpuSeconds() - start;
}

void BM_ScriptLoop(benchmark::State& state)
{
    AsmResult r = assemble(kLoop, "loop.mas");
    ManualTimers timers;
    ScriptVM vm(timers);
    vm.LoadMCB(r.image.data(), r.image.size());
    double floor = nativeSeconds();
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
