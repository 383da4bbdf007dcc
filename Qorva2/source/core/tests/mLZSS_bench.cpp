// LZSS speed on a 1 MB mixed sample (text-like runs, pixel-like rows and
// noise): decode throughput, also as a ratio to memcpy of the same output
// bytes, and encode throughput.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "cpuClock.h"
#include "mLZSS.h"
#include "mStream.h"

namespace {

std::vector<unsigned char> const& sample()
{
    // Built on the first call and then shared by all benchmarks here. The fixed seed gives each
    // run the same bytes, so figures from different runs can be compared.
    static std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d;
        d.reserve(1 << 20);
        std::mt19937 rng(2026);
        char const* words[] = {"spin ",  "reel ", "jackpot ", "credit ", "line ",
                               "bonus ", "wild ", "<td>",     "</td>",   "\r\n"};
        // Blocks are appended whole, so the last one may overshoot; the resize below cuts the
        // sample to exactly 1048576 bytes.
        while (d.size() < (1u << 20)) {
            switch (rng() % 3) {
            case 0: // text
                for (int i = 0; i < 200; i++)
                    for (char const* w = words[rng() % 10]; *w; w++)
                        d.push_back(static_cast<unsigned char>(*w));
                break;
            case 1: // a picture row: short runs of 16-bit pixels
                for (int i = 0; i < 400; i++) {
                    // One of eight values, stored low byte first: a draw of 3 gives 0x0C63, pushed
                    // as 0x63, 0x0C.
                    uint16_t px = static_cast<uint16_t>(rng() % 8 * 0x0421);
                    // The bound is drawn anew at each test, so a run has one to six pixels. Moving
                    // the draw out of the loop would change the rest of the sample.
                    for (int k = 0; k < 1 + static_cast<int>(rng() % 6); k++) {
                        d.push_back(static_cast<unsigned char>(px));
                        d.push_back(static_cast<unsigned char>(px >> 8));
                    }
                }
                break;
            default: // noise
                for (int i = 0; i < 1500; i++)
                    d.push_back(static_cast<unsigned char>(rng()));
                break;
            }
        }
        d.resize(1u << 20);
        return d;
    }();
    return data;
}

using testkit::threadCpuSeconds;

std::vector<unsigned char> const& packed()
{
    static std::vector<unsigned char> p = [] {
        Qor::mOMemFile out;
        size_t n = Qor::mLzss::compress(sample().data(), out, sample().size());
        // The returned count marks the end of the packed data; the bytes are copied out because
        // the stream dies with this lambda.
        return std::vector<unsigned char>(out.getData(), out.getData() + n);
    }();
    return p;
}

void BM_LzssDecode(benchmark::State& state)
{
    // Fetched before any clock is read, so building and packing the sample is not timed.
    auto const& in = packed();
    size_t raw = sample().size();
    std::vector<unsigned char> out(raw), copy(raw);

    // memcpy of the same output bytes, for the ratio.
    double memcpyTime = 0;
    int reps = 50;
    for (int i = 0; i < reps; i++) {
        double t0 = threadCpuSeconds();
        std::memcpy(copy.data(), sample().data(), raw);
        // Nothing reads the copy, so without this the compiler could drop the memcpy.
        benchmark::ClobberMemory();
        memcpyTime += threadCpuSeconds() - t0;
    }
    memcpyTime /= reps;

    // Summed by hand with the same thread CPU clock as the memcpy loop, so that both sides of the
    // ratio are measured alike.
    double decodeTime = 0;
    int64_t iterations = 0;
    for (auto _ : state) {
        double t0 = threadCpuSeconds();
        Qor::mLzss::uncompress(in.data(), out.data(), in.size(), raw);
        benchmark::DoNotOptimize(out.data());
        decodeTime += threadCpuSeconds() - t0;
        iterations++;
    }
    // Counts unpacked bytes, not packed ones, which makes the rate comparable with the memcpy and
    // encode benchmarks.
    state.SetBytesProcessed(iterations * static_cast<int64_t>(raw));
    // Mean decode time over mean memcpy time: 3.0 would mean that decoding takes three times as
    // long as copying the output.
    state.counters["ratio_to_memcpy"] = (decodeTime / static_cast<double>(iterations)) / memcpyTime;
    state.counters["packed_bytes"] = static_cast<double>(in.size());
}
BENCHMARK(BM_LzssDecode)->Unit(benchmark::kMillisecond);

void BM_Memcpy1MB(benchmark::State& state)
{
    std::vector<unsigned char> copy(sample().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), sample().data(), copy.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(copy.size()));
}
BENCHMARK(BM_Memcpy1MB)->Unit(benchmark::kMicrosecond);

void BM_LzssEncode(benchmark::State& state)
{
    auto const& in = sample();
    for (auto _ : state) {
        Qor::mOMemFile out;
        // Asks for 1048576 + 131072 + 16 = 1179664 bytes up front. The stream is new in each pass,
        // so its setup and release count towards the encode time.
        out.ensureLength(static_cast<int32_t>(in.size() + in.size() / 8 + 16));
        benchmark::DoNotOptimize(Qor::mLzss::compress(in.data(), out, in.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_LzssEncode)->Unit(benchmark::kMillisecond);

} // namespace
