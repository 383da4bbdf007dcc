// Windows evaluated per second by the exact enumeration, against the floor:
// a loop that reads the same nine window symbols of every stop combination
// and does no rule work. The "windows" counter of each is per second.
#include <benchmark/benchmark.h>

#include "classicMachine.h"

namespace {

using namespace QV_SERVER_NS;

constexpr int kN = kClassicNodes;

void enumerate(benchmark::State& state, uint32_t id)
{
    const classicDesign* d = findClassicDesign(id);
    int32_t bet = d->payLines > 1 ? d->payLines : d->maxCoins;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int a = 0; a < kN; ++a)
            for (int b = 0; b < kN; ++b)
                for (int c = 0; c < kN; ++c) {
                    int stops[3] = {a, b, c};
                    sum += classicEvaluate(*d, stops, bet).pay;
                }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["windows"] =
        benchmark::Counter(double(state.iterations()) * kN * kN * kN * d->payLines, benchmark::Counter::kIsRate);
}

void floorLoop(benchmark::State& state)
{
    const classicDesign* d = findClassicDesign(1001);
    for (auto _ : state) {
        uint32_t acc = 0;
        for (int a = 0; a < kN; ++a)
            for (int b = 0; b < kN; ++b)
                for (int c = 0; c < kN; ++c) {
                    // The nine symbols of the window, wrapped as the engine reads them.
                    const int stops[3] = {a, b, c};
                    uint32_t m = 0;
                    for (int r = 0; r < 3; ++r)
                        for (int k = -1; k <= 1; ++k)
                            m ^= d->strips[r * kN + (stops[r] + k + kN) % kN].symbol;
                    acc += m;
                }
        benchmark::DoNotOptimize(acc);
    }
    state.counters["windows"] =
        benchmark::Counter(double(state.iterations()) * kN * kN * kN, benchmark::Counter::kIsRate);
}

void BM_Floor(benchmark::State& s)
{
    floorLoop(s);
}
void BM_Exact1001(benchmark::State& s)
{
    enumerate(s, 1001);
}
void BM_Exact1017(benchmark::State& s)
{
    enumerate(s, 1017);
}
void BM_Exact1011(benchmark::State& s)
{
    enumerate(s, 1011);
}
void BM_Exact1044(benchmark::State& s)
{
    enumerate(s, 1044);
}

} // namespace

BENCHMARK(BM_Floor);
BENCHMARK(BM_Exact1001);
BENCHMARK(BM_Exact1017);
BENCHMARK(BM_Exact1011);
BENCHMARK(BM_Exact1044);
