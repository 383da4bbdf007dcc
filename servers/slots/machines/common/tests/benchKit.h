// What the machine benchmarks share: a machine's own results from a fixed
// seed, made before the timing so that the timed loops allocate nothing,
// and the spins-per-second counter.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "slotsMachine.h"
#include "slotsRandom.h"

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
        results.push_back(*machine.MakeResultItem(false, c1, c2, c3, n));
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

} // namespace benchkit
