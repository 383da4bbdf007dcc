// Video spins evaluated per second at full lines against the floor: the
// window fill alone over the same results (7002 also its free games; 7001
// at one coin a line, where no meter is won and nothing is saved). Results are made before the
// timing, so the timed loops allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "machineFactory.h"
#include "slotsRandom.h"
#include "spinGlobals.h"
#include "videoEngine.h"

namespace {

using namespace QV_SERVER_NS;

constexpr int kResults = 4096;

struct prepared {
    std::unique_ptr<SlotsMachine> machine;
    std::vector<tag_SLOTS_RESULT> results;
};

prepared prepare(uint32_t id)
{
    registerAllMachines();
    prepared p;
    p.machine = machineFactory::create(id);
    frameworkRandom gen(7);
    slotsRandom* saved = g_random;
    g_random = &gen;
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    for (int i = 0; i < kResults; ++i)
        p.results.push_back(*p.machine->MakeResultItem(false, c1, c2, c3, n));
    g_random = saved;
    return p;
}

void spins(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    const videoClass* c = findVideoClass(id);
    size_t i = 0;
    for (auto _ : state) {
        betpl = 1;
        lines = c->lines;
        nPay = bHighestPay = bJackpotHit = 0;
        spinbtn = 2;
        selectedP = 1;
        p.machine->CalcResult(&p.results[i++ % kResults]);
        benchmark::DoNotOptimize(nPay);
    }
    state.counters["spins"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// 7002's free games: the same results on the second strips.
void freeGames(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    const videoClass* c = findVideoClass(id);
    size_t i = 0;
    int held[6] = {0, 0, 0, 0, 0, 0};
    for (auto _ : state) {
        betpl = 1;
        lines = c->lines;
        nPay = bHighestPay = bJackpotHit = 0;
        p.machine->CalcRespinResult(&p.results[i++ % kResults], held);
        benchmark::DoNotOptimize(nPay);
    }
    state.counters["spins"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void windowFill(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    size_t i = 0;
    for (auto _ : state) {
        fillVideoWindow(*p.machine, p.results[i++ % kResults]);
        benchmark::DoNotOptimize(RR[0]);
    }
    state.counters["spins"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(spins, m3001, 3001u);
BENCHMARK_CAPTURE(spins, m3002, 3002u);
BENCHMARK_CAPTURE(spins, m3004, 3004u);
BENCHMARK_CAPTURE(spins, m7001, 7001u);
BENCHMARK_CAPTURE(spins, m7002, 7002u);
BENCHMARK_CAPTURE(freeGames, m7002, 7002u);
BENCHMARK_CAPTURE(windowFill, m3001, 3001u);
BENCHMARK_CAPTURE(windowFill, m3002, 3002u);
BENCHMARK_CAPTURE(windowFill, m7001, 7001u);
BENCHMARK_CAPTURE(windowFill, m7002, 7002u);

} // namespace
