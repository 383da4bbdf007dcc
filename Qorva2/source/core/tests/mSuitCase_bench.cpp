// Writing large archive entries: 6 MB of noise as a raw entry and as a
// 16-bit picture, each as a ratio to compressing the same bytes into a sink
// that keeps nothing, measured in the same run. Neither the payload nor its
// compressed attempt may be grown a page at a time with everything written
// so far copied again: the ratio then climbs with the entry's size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cpuClock.h"
#include "mBitmap.h"
#include "mLZSS.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace {

// An output that counts what it is given and keeps nothing.
class countingSink : public Qor::mDataOutput {
public:
    int writeBytes(void const*, int n) override { return count += n, n; }
    int writeWords(uint16_t const*, int n) override { return count += 2 * n, n; }
    int writeLongs(uint32_t const*, int n) override { return count += 4 * n, n; }
    bool writeLine(char const*) override { return true; }
    int32_t getCurrentPosition() override { return static_cast<int32_t>(count); }
    bool seek(int32_t, Qor::mFile::mSeekPos) override { return false; }
    bool hadError() override { return false; }
    Qor::mDir* getBasePath() override { return nullptr; }
    size_t count = 0;
};

std::vector<unsigned char> const& noise()
{
    static std::vector<unsigned char> n = [] {
        std::vector<unsigned char> d(6 << 20);
        std::mt19937 rng(11);
        for (auto& b : d)
            b = static_cast<unsigned char>(rng());
        return d;
    }();
    return n;
}

using testkit::threadCpuSeconds;

double compressFloor()
{
    double best = 1e9;
    for (int i = 0; i < 3; i++) {
        double t0 = threadCpuSeconds();
        countingSink sink;
        Qor::mLzss::compress(noise().data(), sink, noise().size());
        benchmark::DoNotOptimize(sink.count);
        best = std::min(best, threadCpuSeconds() - t0);
    }
    return best;
}

std::string archivePath()
{
    return (std::filesystem::temp_directory_path() / ("qvsuibench" + std::to_string(::getpid()) + ".sui")).string();
}

template <class Add>
void writeEntry(benchmark::State& state, Add const& add)
{
    double floor = compressFloor();
    std::string at = archivePath();
    double writing = 0;
    int64_t n = 0;
    for (auto _ : state) {
        double t0 = threadCpuSeconds();
        {
            Qor::mSuitCasePacker p(at.c_str());
            add(p);
            p.finish();
        }
        writing += threadCpuSeconds() - t0;
        n++;
    }
    std::filesystem::remove(at);
    state.SetBytesProcessed(n * static_cast<int64_t>(noise().size()));
    state.counters["ratio_to_compress"] = writing / static_cast<double>(n) / floor;
}

void BM_SuitCaseWriteRaw(benchmark::State& state)
{
    writeEntry(state, [](Qor::mSuitCasePacker& p) { p.add(noise().data(), noise().size(), Qor::tocEntry::rawData); });
}
BENCHMARK(BM_SuitCaseWriteRaw)->Unit(benchmark::kMillisecond);

void BM_SuitCaseWritePicture(benchmark::State& state)
{
    short const w = 2048, h = static_cast<short>(noise().size() / 2 / 2048);
    auto* px = new uint16_t[noise().size() / 2];
    for (size_t i = 0; i < noise().size() / 2; i++)
        px[i] = static_cast<uint16_t>(noise()[2 * i] | (noise()[2 * i + 1] << 8));
    Qor::mBitmap* picture = Qor::mBitmap::create(Qor::mSize<short>(w, h), Qor::mBitmap::pf16Bit, nullptr, px, nullptr);
    writeEntry(state, [&](Qor::mSuitCasePacker& p) { p.add(picture); });
    picture->release();
}
BENCHMARK(BM_SuitCaseWritePicture)->Unit(benchmark::kMillisecond);

} // namespace
