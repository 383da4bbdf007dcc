// Speed of building a machine: a layout of 186 sprites (the size of the
// largest listed machine) over the fixture art, from its frame, with the
// archives closed before each build, against loading the same pictures
// alone from a freshly opened archive in the same run. The ratio counter is
// the build's time over that floor.
#include <benchmark/benchmark.h>

#include <vector>

#include "../fuzz/machineFuzzKit.h"
#include "clientFiles.h"
#include "cpuClock.h"
#include "slotSprite.h"

namespace {

using namespace machinefuzz;

constexpr int kSprites = 186;
constexpr int kPictures = 16; // entries of the fixture archive

std::vector<tag_SLOTS_SPRITEINFO> layoutSprites()
{
    std::vector<tag_SLOTS_SPRITEINFO> v;
    for (int i = 0; i < kSprites; ++i) {
        tag_SLOTS_SPRITEINFO r{};
        r.suitcase = 1;
        r.entry = short(i % kPictures);
        r.spriteId = short(100 + i);
        r.priority = 10;
        for (int k = 0; k < 3; ++k) {
            r.origin[2 * k] = short((i % 12) * 64);
            r.origin[2 * k + 1] = short((i / 12) * 64);
        }
        r.flags = 0x1;
        v.push_back(r);
    }
    return v;
}

double floorSeconds()
{
    CSlotSuitcase::DeleteAll();
    session().setBuiltEntry(&session().machinelist()->machines[0]);
    SetDataDir(session(), "tpack");
    double start = testkit::threadCpuSeconds();
    CSlotSuitcase* sc = CSlotSuitcase::Load(1);
    for (int e = 0; e < kPictures; ++e)
        if (Qor::mBitmap* b = sc->loadBitmap(e, false))
            b->release();
    return testkit::threadCpuSeconds() - start;
}

void BM_MachineBuild(benchmark::State& state)
{
    setUpOnce();
    fuzzSession s;
    std::vector<tag_SLOTS_SPRITEINFO> sprites = layoutSprites();
    tag_SLOTS_MACHINEINFO r{};
    r.MachineID = 1001;
    r.nSprites = int16_t(sprites.size());
    r.sprites = sprites.data();
    std::unique_ptr<std::string> frame(qvEncode(r));
    double build = 0, floor = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CSlotSprite::DeleteAll();
        CSlotSuitcase::DeleteAll();
        floor += floorSeconds();
        CSlotSuitcase::DeleteAll();
        session().await(wfLayout);
        state.ResumeTiming();
        double start = testkit::threadCpuSeconds();
        s.conn.deliver(*frame);
        build += testkit::threadCpuSeconds() - start;
        ++runs;
    }
    // The layout's sprites, and those the client adds to every machine.
    if (!CSlotSprite::spriteMap() || CSlotSprite::spriteMap()->size() < size_t(kSprites))
        state.SkipWithError("the machine was not built");
    state.counters["build_ms"] = runs ? 1000 * build / runs : 0;
    state.counters["pictures_ms"] = runs ? 1000 * floor / runs : 0;
    state.counters["ratio"] = floor > 0 ? build / floor : 0;
}
BENCHMARK(BM_MachineBuild)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
