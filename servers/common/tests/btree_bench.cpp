// B-tree index against std::map with the same keys and the same comparator:
// insert and lookup time per operation at 10^3, 10^5 and 10^6 keys. Each
// benchmark times both containers in the same run and reports
// btree_ns/op, map_ns/op and ratio = btree / map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "btree.h"

using namespace QV_SERVER_NS;

namespace {

int cmpInt(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// std::map needs a strict "less than", so the three-way result is reduced to its negative case;
// both containers then order by the pointed-to number, not by the address.
struct Less {
    bool operator()(const void* a, const void* b) const { return cmpInt(a, b) < 0; }
};

using Map = std::map<const void*, void*, Less>;
using Clock = std::chrono::steady_clock;

// The two order lists hold addresses inside values, so values must not grow after construction,
// and a copied Keys would still point into the original.
struct Keys {
    std::vector<int> values;
    std::vector<const int*> insertOrder;
    std::vector<const int*> lookupOrder;
    explicit Keys(size_t n) : values(n)
    {
        std::iota(values.begin(), values.end(), 0);
        // The fixed seed gives the same two orders on every run with the same library, which keeps
        // results comparable.
        std::mt19937 rng(12345);
        for (const int& v : values)
            insertOrder.push_back(&v);
        std::shuffle(insertOrder.begin(), insertOrder.end(), rng);
        // Shuffled a second time so that lookups do not follow the insertion order, which could
        // favour nodes allocated next to each other.
        lookupOrder = insertOrder;
        std::shuffle(lookupOrder.begin(), lookupOrder.end(), rng);
    }
};

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// ops counts the operations on one container, not on both. Two iterations over 1000 keys give
// 2000, so 0.0001 seconds comes out as 50 ns/op.
void report(benchmark::State& state, double treeSec, double mapSec, double ops)
{
    state.counters["btree_ns/op"] = treeSec * 1e9 / ops;
    state.counters["map_ns/op"] = mapSec * 1e9 / ops;
    state.counters["ratio"] = treeSec / mapSec;
}

void BM_Insert(benchmark::State& state)
{
    Keys keys(size_t(state.range(0)));
    double treeSec = 0, mapSec = 0, ops = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            // The tree lives in its own scope: the clock is read before the closing brace, so its
            // destruction falls into the paused stretch and is not measured.
            btree t(cmpInt);
            for (const int* k : keys.insertOrder)
                t.insertItem(k, (void*)k, true);
            benchmark::DoNotOptimize(t.getItemCount());
            state.PauseTiming();
            treeSec += seconds(t0, Clock::now());
        }
        Clock::time_point t1;
        {
            // Built while the timer is still paused; t1 is taken only after the restart.
            Map m;
            state.ResumeTiming();
            t1 = Clock::now();
            for (const int* k : keys.insertOrder)
                m.emplace(k, (void*)k);
            benchmark::DoNotOptimize(m.size());
            mapSec += seconds(t1, Clock::now());
            // Paused before the map goes out of scope, for the same reason as with the tree.
            state.PauseTiming();
        }
        state.ResumeTiming();
        ops += double(keys.insertOrder.size());
    }
    report(state, treeSec, mapSec, ops);
}

void BM_Lookup(benchmark::State& state)
{
    Keys keys(size_t(state.range(0)));
    btree t(cmpInt);
    Map m;
    for (const int* k : keys.insertOrder) {
        t.insertItem(k, (void*)k, true);
        m.emplace(k, (void*)k);
    }
    double treeSec = 0, mapSec = 0, ops = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const int* k : keys.lookupOrder)
            benchmark::DoNotOptimize(t.findItem(k));
        auto t1 = Clock::now();
        // The iterator is dereferenced without a check, which holds because lookupOrder is a
        // permutation of the inserted keys.
        for (const int* k : keys.lookupOrder)
            benchmark::DoNotOptimize(m.find(k)->second);
        auto t2 = Clock::now();
        treeSec += seconds(t0, t1);
        mapSec += seconds(t1, t2);
        ops += double(keys.lookupOrder.size());
    }
    report(state, treeSec, mapSec, ops);
}

} // namespace

BENCHMARK(BM_Insert)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
