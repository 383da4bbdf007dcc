// Video spins evaluated per second at full lines against the floor: the
// window fill alone over the same results (7002 also its free games; 7001
// at one coin a line, where no meter is won and nothing is saved). Results are made before the
// timing, so the timed loops allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "../../common/tests/benchKit.h"
#include "allMachines.h"
#include "machineFactory.h"
#include "../../../tests/testSpin.h"
#include "videoEngine.h"

namespace {

using namespace QV_SERVER_NS;

struct prepared {
    std::unique_ptr<SlotsMachine> machine;
    std::vector<tag_SLOTS_RESULT> results;
};

prepared prepare(uint32_t id)
{
    registerAllMachines();
    prepared p;
    p.machine = machineFactory::create(id);
    p.results = benchkit::resultsOf(*p.machine);
    return p;
}

void spins(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    const videoClass* c = findVideoClass(id);
    benchkit::timeSpins(state, p.results, [&p, c](tag_SLOTS_RESULT& r) {
        g_spin.betpl = 1;
        g_spin.lines = c->lines;
        g_spin.spinbtn = 2;
        g_spin.selectedP = 1;
        p.machine->CalcResult(g_spin, &r);
    });
    benchkit::countSpins(state);
}

// 7002's free games: the same results on the second strips.
void freeGames(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    const videoClass* c = findVideoClass(id);
    int held[6] = {0, 0, 0, 0, 0, 0};
    benchkit::timeSpins(state, p.results, [&p, c, &held](tag_SLOTS_RESULT& r) {
        g_spin.betpl = 1;
        g_spin.lines = c->lines;
        p.machine->CalcRespinResult(g_spin, &r, held);
    });
    benchkit::countSpins(state);
}

void windowFill(benchmark::State& state, uint32_t id)
{
    prepared p = prepare(id);
    benchkit::timeWindowFill(
        state, p.results, [&p](SpinContext& spin, const tag_SLOTS_RESULT& r) { fillVideoWindow(spin, *p.machine, r); });
    benchkit::countSpins(state);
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
