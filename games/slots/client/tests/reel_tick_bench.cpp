// BM_ReelTick: speed of one 20-ms tick of five spinning reels at speed 30: the stepping,
// the paint of every reel and the redraw of the five reel windows into an
// 800x600 picture, against copying those windows' pixels from a picture of
// the same size in the same run. The ratio counter is the tick's time over
// that floor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "../fuzz/machineFuzzKit.h"
#include "cpuClock.h"
#include "idleTimers.h"
#include "reel.h"

namespace {

using namespace machinefuzz;

constexpr int kReels = 5, kStops = 20, kSymbols = 9;
constexpr short kWidth = 120, kHeight = 360, kSymbol = 120;

// Archive 1 of the fixture machine: nine 120 x 120 symbols.
void writeSymbols()
{
    std::string path = std::string(std::getenv("TAVREL_HOME")) + "/data/Tavrel/tpack/tm8.sui";
    Qor::mSuitCasePacker p(path.c_str());
    for (int i = 0; i < kSymbols; ++i) {
        Qor::mBitmap* b = Qor::mBitmap::create(Qor::mSize<short>(kSymbol, kSymbol),
                                               Qor::mColorSpec(0xFF000000u | uint32_t(0x1F3F7F * (i + 1))),
                                               Qor::mBitmap::pf16Bit, nullptr);
        p.add(b);
        b->release();
    }
    p.finish();
}

Qor::mRect<short> windowOf(int r)
{
    return Qor::mRect<short>(short(40 + 150 * r), 100, kWidth, kHeight);
}

// The fixture machine with `count` reels of kStops symbols, delivered to
// the session as the server's layout; false when the reels were not built.
bool buildReels(fuzzSession& s, int count)
{
    std::vector<tag_SLOTS_REELSYM> syms(kStops);
    for (int i = 0; i < kStops; ++i) {
        for (short& h : syms[size_t(i)].height)
            h = kSymbol;
        syms[size_t(i)].image = short(i % kSymbols);
        syms[size_t(i)].mask = i;
    }
    std::vector<tag_SLOTS_REELINFO> reels{size_t(count)};
    for (int r = 0; r < count; ++r) {
        tag_SLOTS_REELINFO& info = reels[size_t(r)];
        info.sprite.spriteId = short(200 + r);
        info.sprite.priority = 10;
        for (int k = 0; k < 3; ++k) {
            info.sprite.origin[2 * k] = windowOf(r).x;
            info.sprite.origin[2 * k + 1] = windowOf(r).y;
            info.window[2 * k] = kWidth;
            info.window[2 * k + 1] = kHeight;
        }
        info.nStops = kStops;
        info.stops = syms.data();
    }
    tag_SLOTS_MACHINEINFO layout{};
    layout.MachineID = 1001;
    layout.nReels = short(count);
    layout.reels = reels.data();
    layout.nLines = 9;
    session().await(wfLayout);
    s.conn.deliver(qvIdOf<tag_SLOTS_MACHINEINFO>.wire, &layout);
    return CReel::count(session()) == count;
}

void BM_ReelTick(benchmark::State& state)
{
    setUpOnce();
    writeSymbols();
    CSlotSuitcase::DeleteAll();
    fuzzSession s;
    if (!buildReels(s, kReels)) {
        state.SkipWithError("the reels were not built");
        return;
    }
    session().userinfo.spinSpeed = 1;
    for (int r = 0; r < kReels; ++r)
        spinReel(session(), r, 30000, 30, 5, false);
    for (int i = 0; i < 8; ++i) // past the start creep: full speed from here
        CReel::list(session())[0]->OnTimeUp(Qor::mTimer::getCurTime());

    Qor::mSize<short> screen(800, 600);
    Qor::mBitmap* target = Qor::mBitmap::create(screen, Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf16Bit, nullptr);
    Qor::mBitmap* source = Qor::mBitmap::create(screen, Qor::mColorSpec(0xFF336699u), Qor::mBitmap::pf16Bit, nullptr);
    Qor::mDisplay* d = Qor::mApp::display;
    double tick = 0, floor = 0;
    int runs = 0;
    for (auto _ : state) {
        double start = testkit::threadCpuSeconds();
        g_clock->advance(20);
        CReel::list(session())[0]->OnTimeUp(Qor::mTimer::getCurTime());
        for (int r = 0; r < kReels; ++r) {
            Qor::mRect<short> w = windowOf(r);
            target->pushClip(w);
            d->internalUpdateChildren(*target, Qor::mPoint<short>(), w);
            target->popClip();
        }
        tick += testkit::threadCpuSeconds() - start;
        start = testkit::threadCpuSeconds();
        for (int r = 0; r < kReels; ++r) {
            Qor::mRect<short> w = windowOf(r);
            target->copyFrom(*source, Qor::mPoint<short>(w.x, w.y), Qor::mPoint<short>(w.x, w.y),
                             Qor::mSize<short>(w.width, w.height));
        }
        floor += testkit::threadCpuSeconds() - start;
        ++runs;
    }
    if (CReel::spinningCount(session()) != kReels)
        state.SkipWithError("the reels stopped");
    CReel::StopAll(session());
    target->release();
    source->release();
    state.counters["tick_us"] = runs ? 1e6 * tick / runs : 0;
    state.counters["copy_us"] = runs ? 1e6 * floor / runs : 0;
    state.counters["ratio"] = floor > 0 ? tick / floor : 0;
}
BENCHMARK(BM_ReelTick)->Unit(benchmark::kMicrosecond)->Iterations(500);

// A whole spin of three reels (planned 1,000, 1,400 and 1,800 ms at speed
// 30) at each speed setting (0 slow, 1 normal, 2 fast), from the press
// until the last reel rests, on the manual clock in 20-ms ticks: the time
// to rest the player waits (rest_ms) and the processor time the spin's
// ticks take, the reels' paints and their windows' redraw included
// (cpu_ms). At rest nothing is registered: the client asks for no call.
void BM_SpinToRest(benchmark::State& state)
{
    setUpOnce();
    writeSymbols();
    CSlotSuitcase::DeleteAll();
    fuzzSession s;
    if (!buildReels(s, 3)) {
        state.SkipWithError("the reels were not built");
        return;
    }
    session().userinfo.spinSpeed = int16_t(state.range(0));
    Qor::mBitmap* target =
        Qor::mBitmap::create(Qor::mSize<short>(800, 600), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf16Bit, nullptr);
    Qor::mDisplay* d = Qor::mApp::display;
    double cpu = 0, rest = 0;
    int runs = 0, target0 = 3;
    for (auto _ : state) {
        double const start = testkit::threadCpuSeconds();
        uint32_t const pressed = Qor::mTimer::getCurTime();
        target0 = (target0 + 7) % kStops;
        for (int r = 0; r < 3; ++r)
            spinReel(session(), r, 1000 + 400 * r, 30, (target0 + r) % kStops, false);
        for (int i = 0; CReel::spinningCount(session()) > 0 && i < 3000; ++i) {
            g_clock->advance(20);
            CReel::list(session())[0]->OnTimeUp(Qor::mTimer::getCurTime());
            for (int r = 0; r < 3; ++r) {
                Qor::mRect<short> w = windowOf(r);
                target->pushClip(w);
                d->internalUpdateChildren(*target, Qor::mPoint<short>(), w);
                target->popClip();
            }
        }
        rest += Qor::mTimer::getCurTime() - pressed;
        cpu += testkit::threadCpuSeconds() - start;
        ++runs;
        if (CReel::spinningCount(session()) > 0) {
            state.SkipWithError("the reels did not come to rest");
            break;
        }
    }
    target->release();
    state.counters["rest_ms"] = runs ? rest / runs : 0;
    state.counters["cpu_ms"] = runs ? 1e3 * cpu / runs : 0;
}
BENCHMARK(BM_SpinToRest)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
