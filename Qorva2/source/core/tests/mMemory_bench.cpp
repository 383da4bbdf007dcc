// Cost of one allocate/free through the memory layer, compared with plain
// malloc/free measured in the same run.
#include "mMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kBatch = 256;
// Picked in turn by i & 3, so the count must stay at four.
const size_t kSizes[] = {16, 48, 128, 512};

// The whole batch is allocated before any block is freed, so 256 blocks are live at once. The
// result is nanoseconds for the batch, not for one pair.
template <class Alloc, class Free>
double timeBatch(Alloc alloc, Free release)
{
    void* blocks[kBatch];
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) {
        blocks[i] = alloc(kSizes[i & 3]);
        // Keeps the compiler from removing allocations whose blocks are never used.
        benchmark::DoNotOptimize(blocks[i]);
    }
    for (int i = 0; i < kBatch; ++i)
        release(blocks[i]);
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

// Both allocators run in every iteration, so the benchmark's own time covers their sum; read the
// counters instead. A ratio above 1 means the layer is slower.
void BM_MemoryLayerVsMalloc(benchmark::State& state)
{
    double layerNs = 0, plainNs = 0;
    for (auto _ : state) {
        layerNs += timeBatch([](size_t n) { return Qor::mMemory::malloc(n); }, [](void* p) { Qor::mMemory::free(p); });
        plainNs += timeBatch([](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    }
    double pairs = static_cast<double>(state.iterations()) * kBatch;
    state.counters["layer_ns"] = layerNs / pairs;
    state.counters["malloc_ns"] = plainNs / pairs;
    state.counters["ratio"] = plainNs > 0 ? layerNs / plainNs : 0;
}
BENCHMARK(BM_MemoryLayerVsMalloc);

// Only one block is live at a time here, unlike in the batches above.
void BM_NewDelete(benchmark::State& state)
{
    for (auto _ : state) {
        int* p = new int(1);
        benchmark::DoNotOptimize(p);
        delete p;
    }
}
BENCHMARK(BM_NewDelete);

} // namespace
