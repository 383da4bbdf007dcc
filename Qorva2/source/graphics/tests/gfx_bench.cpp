// Speed of the hot kernels on a 1024 x 768 16-bit back buffer, each also
// given as a ratio to memcpy/memset of the same bytes timed in the same run
// (the physical floor): counter "x_floor".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mColor.h"

using Qor::mAlphaMap;
using Qor::mBitmap;
using Qor::mColorSpec;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;

namespace {

// The barrier after each call makes the compiler treat the written memory as used; without it,
// copies whose result is never read could be dropped. The clock is monotonic, so a change of
// system time cannot disturb the result.
template <class F>
double seconds(F&& f, std::int64_t reps)
{
    auto t0 = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < reps; i++) {
        f();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The fill is fixed arithmetic, so every run works on the same varied pixels. The mask keeps the
// top bit clear, which leaves no pixel marked transparent. The caller releases the bitmap.
mBitmap* backBuffer()
{
    mBitmap* b = mBitmap::create(mSize<short>(1024, 768), mBitmap::pf16Bit, nullptr, nullptr, nullptr);
    auto* p = static_cast<std::uint16_t*>(b->getData());
    for (int i = 0; i < 1024 * 768; i++)
        p[i] = static_cast<std::uint16_t>((i * 2654435761u) >> 17) & 0x7FFF;
    return b;
}

// Times the kernel and the floor alternately, the same number of times.
template <class K, class Floor>
void report(benchmark::State& st, K&& kernel, Floor&& floorOp, std::size_t bytes)
{
    // At least 20 calls per round keep the ratio steady when the benchmark itself ran only a few
    // iterations.
    std::int64_t reps = std::max<std::int64_t>(st.iterations(), 20);
    double k = 0, f = 0;
    // Alternating three rounds spreads changes in processor speed over both sums.
    for (int round = 0; round < 3; round++) {
        k += seconds(kernel, reps);
        f += seconds(floorOp, reps);
    }
    // A value of 1 means as fast as the plain memory call, 2 means twice its time.
    st.counters["x_floor"] = k / f;
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes));
}

void BM_OpaqueFullFrameCopy(benchmark::State& st)
{
    mBitmap* dst = backBuffer();
    mBitmap* src = backBuffer();
    std::size_t bytes = std::size_t(1024) * 768 * 2;
    // Filling both vectors here touches their memory before timing, so first-use page costs stay
    // out of the floor.
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    auto kernel = [&] { dst->copyFrom(*src, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(1024, 768)); };
    // Only this loop is timed by the library; report runs afterwards with its own clock.
    for (auto _ : st)
        kernel();
    report(
        st, kernel, [&] { std::memcpy(b.data(), a.data(), bytes); }, bytes);
    dst->release();
    src->release();
}

void BM_AlphaSprite256(benchmark::State& st)
{
    mBitmap* dst = backBuffer();
    auto* plane = new mAlphaMap(mSize<short>(256, 256), nullptr);
    for (int i = 0; i < 256 * 256; i++)
        plane->getData()[i] = static_cast<unsigned char>(i * 7); // 0, 255 and partial mixed
    mBitmap* sprite = mBitmap::create(mSize<short>(256, 256), mBitmap::pf16Bit, nullptr, nullptr, plane);
    // The sprite still needs the plane for blending, so it holds a reference of its own and this
    // one can go.
    plane->release();
    auto* sp = static_cast<std::uint16_t*>(sprite->getData());
    for (int i = 0; i < 256 * 256; i++)
        sp[i] = static_cast<std::uint16_t>(i * 40503u) & 0x7FFF;
    std::size_t bytes = std::size_t(256) * 256 * 2;
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    // The target ends at column 556 and row 456, well inside the buffer, so no clipping shrinks
    // the work.
    auto kernel = [&] { dst->copyFrom(*sprite, mPoint<short>(0, 0), mPoint<short>(300, 200), mSize<short>(256, 256)); };
    for (auto _ : st)
        kernel();
    report(
        st, kernel, [&] { std::memcpy(b.data(), a.data(), bytes); }, bytes);
    dst->release();
    sprite->release();
}

void BM_SolidFill(benchmark::State& st)
{
    mBitmap* dst = backBuffer();
    std::size_t bytes = std::size_t(1024) * 768 * 2;
    std::vector<unsigned char> b(bytes);
    // The rectangle covers the whole buffer, matching the byte count given to memset.
    auto kernel = [&] { dst->fill(mColorSpec(0xFF336699u), mRect<short>(0, 0, 1024, 768)); };
    for (auto _ : st)
        kernel();
    report(
        st, kernel, [&] { std::memset(b.data(), 0x5A, bytes); }, bytes);
    dst->release();
}

} // namespace

BENCHMARK(BM_OpaqueFullFrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaSprite256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolidFill)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
