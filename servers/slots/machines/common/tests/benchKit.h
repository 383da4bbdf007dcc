// What the machine benchmarks share: a machine's own results from a fixed
// seed, made before the timing so that the timed loops allocate nothing,
// the timed loops over them and the spins-per-second counter.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "slotsMachine.h"
#include "slotsRandom.h"
#include "../../../tests/testSpin.h"

namespace benchkit {

using namespace QV_SERVER_NS;

constexpr int kResults = 4096;

// kResults results of the machine's own result maker, unsteered.
inline std::vector<tag_SLOTS_RESULT> resultsOf(SlotsMachine& machine)
{
    std::vector<tag_SLOTS_RESULT> results;
    results.reserve(kResults);
    frameworkRandom gen(7);
    slotsRandom* saved = g_random;
    g_random = &gen;
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    for (int i = 0; i < kResults; ++i)
        results.push_back(*machine.MakeResultItem(serverRandom(), false, c1, c2, c3, n));
    g_random = saved;
    return results;
}

// The result of a timed loop's i-th round.
inline tag_SLOTS_RESULT& nth(std::vector<tag_SLOTS_RESULT>& results, size_t i)
{
    return results[i % kResults];
}

inline void countSpins(benchmark::State& state)
{
    state.counters["spins"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Times `spin` over the results, each round from a cleared pay. The caller
// counts the spins after reading its own counters: the count allocates.
template <class Spin>
void timeSpins(benchmark::State& state, std::vector<tag_SLOTS_RESULT>& results, Spin spin)
{
    size_t i = 0;
    for (auto _ : state) {
        g_spin.nPay = g_spin.bHighestPay = g_spin.bJackpotHit = 0;
        spin(nth(results, i++));
        benchmark::DoNotOptimize(g_spin.nPay);
    }
}

// Times `fill` over the results: the window fill alone, the floor a spin is
// measured against.
template <class Fill>
void timeWindowFill(benchmark::State& state, std::vector<tag_SLOTS_RESULT>& results, Fill fill)
{
    size_t i = 0;
    for (auto _ : state) {
        fill(g_spin, nth(results, i++));
        benchmark::DoNotOptimize(g_spin.RR[0]);
    }
}

} // namespace benchkit
