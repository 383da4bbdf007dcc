// Shared-pay spins evaluated per second at the most coins, against the floor
// measured in the same run: the machine's window fill alone over the same
// results. "x_fill" is a spin's time over a fill's; "allocs" counts the
// allocations of the timed loop (results are made before it).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "sharedPayMachine.h"
#include "sharedPayTables.h"
// After the machine's header: its enumerators share names with the spin
// globals, which may not come first.
#include "../../common/tests/benchKit.h"
#include "cpuClock.h"
#include "../../../tests/testSpin.h"

namespace {

std::atomic<long> g_allocations{0};

void* countedAlloc(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void plainFree(void* p) noexcept
{
    std::free(p);
}

} // namespace

void* operator new(std::size_t n)
{
    return countedAlloc(n);
}
void* operator new[](std::size_t n)
{
    return countedAlloc(n);
}
void operator delete(void* p) noexcept
{
    plainFree(p);
}
void operator delete[](void* p) noexcept
{
    plainFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    plainFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    plainFree(p);
}

namespace {

using namespace QV_SERVER_NS;

// The thread's own processor time, so that other work on the host does not
// tilt the ratio.
double cpuNanos()
{
    return testkit::threadCpuSeconds() * 1e9;
}

// The machine without its jackpot step, which would restart and save the
// server's jackpot on a hit.
struct prepared {
    std::unique_ptr<sharedPayClass> c;
    std::unique_ptr<sharedPayMachine> machine;
    std::vector<tag_SLOTS_RESULT> results;
};

prepared prepare(uint32_t id)
{
    prepared p;
    p.c = std::make_unique<sharedPayClass>(*findSharedPayClass(id));
    p.c->jackpot = false;
    p.machine = std::make_unique<sharedPayMachine>(*p.c, *findSharedPayData(id));
    p.results = benchkit::resultsOf(*p.machine);
    return p;
}

void setBet(const sharedPayClass& c)
{
    g_spin.played = c.maxBet;
    g_spin.lines = c.lines;
    g_spin.betpl = c.bet == betWord::betplLines ? c.maxBet / c.lines : c.maxBet;
}

// Nanoseconds of one window fill, the floor.
double fillNanos(const prepared& p)
{
    const sharedPayMachine* m = p.machine.get();
    const int rounds = 1 << 20;
    const double start = cpuNanos();
    for (int i = 0; i < rounds; ++i) {
        m->fillWindow(g_spin, p.results[size_t(i) % benchkit::kResults]);
        benchmark::DoNotOptimize(g_spin.RR[0]);
    }
    return (cpuNanos() - start) / rounds;
}

void spins(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    const double floor = fillNanos(p);
    const long allocsBefore = g_allocations.load();
    const double start = cpuNanos();
    benchkit::timeSpins(state, p.results, [&p](tag_SLOTS_RESULT& r) {
        setBet(*p.c);
        p.machine->CalcResult(g_spin, &r);
    });
    const double spin = (cpuNanos() - start) / double(state.iterations());
    state.counters["allocs"] = double(g_allocations.load() - allocsBefore);
    state.counters["x_fill"] = spin / floor;
    benchkit::countSpins(state);
}

void windowFill(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    const sharedPayMachine* m = p.machine.get();
    benchkit::timeWindowFill(state, p.results,
                             [m](SpinContext& spin, const tag_SLOTS_RESULT& r) { m->fillWindow(spin, r); });
    benchkit::countSpins(state);
}

BENCHMARK_CAPTURE(spins, m2031, 2031u);
BENCHMARK_CAPTURE(spins, m2018, 2018u);
BENCHMARK_CAPTURE(spins, m3038, 3038u);
BENCHMARK_CAPTURE(spins, m6007, 6007u);
BENCHMARK_CAPTURE(windowFill, m2031, 2031u);
BENCHMARK_CAPTURE(windowFill, m2018, 2018u);
BENCHMARK_CAPTURE(windowFill, m3038, 3038u);
BENCHMARK_CAPTURE(windowFill, m6007, 6007u);

} // namespace
