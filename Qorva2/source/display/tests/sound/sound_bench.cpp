// Speed of the software mixer: one second of 44,100 Hz stereo mixed from
// eight looping voices, half of them resampled from 22,050 Hz, reported as
// the ratio of the time taken to the second of sound produced (counter
// "x_realtime"; the audio device needs it well below 0.01).
// And what the sound manager costs a program at rest: the processor share
// of the whole process over half a second with nothing playing, the device
// held open against the device closed after its quiet spell.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "mApp.h"
#include "macSndMgr.h"
#include "macSndMix.h"

namespace {

std::vector<unsigned char> sine16(int rate, double hz, int channels)
{
    std::vector<unsigned char> pcm(static_cast<std::size_t>(rate) * 2 * static_cast<std::size_t>(channels));
    for (int i = 0; i < rate * channels; i++) {
        auto v = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * hz * (i / channels) / rate));
        pcm[2 * static_cast<std::size_t>(i)] = static_cast<unsigned char>(v);
        pcm[2 * static_cast<std::size_t>(i) + 1] = static_cast<unsigned char>(v >> 8);
    }
    return pcm;
}

void BM_MixOneSecondFromEightVoices(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>> sounds;
    Qor::sndMixer mixer;
    for (int v = 0; v < 8; v++) {
        int rate = v % 2 ? 22050 : 44100;
        sounds.push_back(sine16(rate, 220.0 * (v + 1), 1 + v % 3 / 2));
        auto voice = std::make_shared<Qor::sndVoice>();
        voice->data = sounds.back().data();
        voice->length = sounds.back().size();
        voice->channels = 1 + v % 3 / 2;
        voice->bits = 16;
        voice->rate = static_cast<std::uint32_t>(rate);
        voice->loop = true;
        Qor::sndGains(200, (v - 4) * 30, voice->left, voice->right);
        mixer.voices.push_back(voice);
    }
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state) {
        for (int done = 0; done < Qor::sndMixer::kOutRate; done += 1024)
            mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecondFromEightVoices)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Arg 0: the device is kept open (it never counts as quiet); arg 1: the
// shipped rule closes it after its quiet spell (shortened here to 0.1 s).
// Counter "cpu_pct": percent of one core the process used while at rest,
// on SDL's dummy audio driver (the main thread sleeps meanwhile).
void BM_SoundAtRest(benchmark::State& state)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    Qor::macSndMgr mgr;
    if (!mgr.hasDevice()) {
        state.SkipWithError("no sound device");
        return;
    }
    Qor::mApp::sound = &mgr;
    mgr.quietFrames = state.range(0) ? 4410 : INT_MAX;
    for (int i = 0; i < 100 && mgr.deviceRunning() == (state.range(0) != 0); ++i) {
        Qor::mApp::internalRunSIRQs();
        ::usleep(10000);
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double const c0 = processCpuSeconds(), w0 = wallSeconds();
        ::usleep(500000);
        cpu += processCpuSeconds() - c0;
        wall += wallSeconds() - w0;
    }
    state.counters["cpu_pct"] = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["device_open"] = mgr.deviceRunning() ? 1 : 0;
    Qor::mApp::sound = nullptr;
}
BENCHMARK(BM_SoundAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
