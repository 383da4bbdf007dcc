// Speed of one display update on the dummy video driver: a 1024 x 768 tree
// (tiled background, twenty alpha sprites, a translucent band) repainted in
// full and presented to the window surface, and a frame in which every
// sprite moves. Counter "x_memcpy": the time over a memcpy of the frame's
// bytes timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../macDisplay.h"
#include "demoPictures.h"
#include "mAlphaMap.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mSprite.h"

using namespace Qor;

namespace {

// One display and its layers, built once and used by both benchmarks. The constructor also does
// the first update, so that first painting falls outside the timed loops.
struct scene {
    macDisplay* display = nullptr;
    std::vector<mSprite*> sprites;

    scene()
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The driver variable has to be set before SDL video starts, or a real window could open.
        display = new macDisplay;
        mApp::display = display;
        mBitmap* arrow = mBitmap::create(mSize<short>(12, 17), mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr);
        mCursor* c = mCursor::create(arrow, mPoint<short>());
        arrow->release();
        display->setCursor(c);
        c->release();
        // The allowed sizes and the requested mode and size must be in place before
        // internalInitialize, which acts on them.
        display->displayCaps = mDisplay::rez1024x768;
        display->reqMode = mDisplay::modeWindow;
        display->reqRez = mDisplay::rez1024x768;
        display->internalInitialize();

        auto* back = new mCompLayer(1, mRect<short>(display->getSize()));
        mBitmap* tile = mBitmap::create(mSize<short>(32, 32), mColorSpec(0xFF1E2A38u), mBitmap::pf32Bit, nullptr);
        // Only the upper left quarter of the tile gets the second colour, so the repeated tile
        // shows a pattern.
        tile->fill(mColorSpec(0xFF26364Au), mRect<short>(0, 0, 16, 16));
        auto* tileSprite = new mSprite(2, tile, nullptr);
        tile->release();
        tileSprite->setVisible(true);
        back->setBgTile(tileSprite);
        back->setParent(display);
        back->setVisible(true);
        // Five columns 180 pixels apart and four rows 160 apart: sprite 0 stands at 60,80 and
        // sprite 19 at 780,560.
        for (int i = 0; i < 20; ++i) {
            mBitmap* pic = demoapp::softDisc(static_cast<short>(40 + (i % 5) * 12),
                                             0x4080E0u + 0x101010u * static_cast<unsigned>(i));
            auto* s = new mSprite(static_cast<std::uint32_t>(10 + i), pic, nullptr);
            pic->release();
            s->setParent(display);
            s->setVisible(true);
            s->setPosition(
                mPoint<short>(static_cast<short>(60 + (i % 5) * 180), static_cast<short>(80 + (i / 5) * 160)));
            sprites.push_back(s);
        }
        std::vector<unsigned char> ramp(256 * 64);
        // Each row of the ramp rises from 0 to 127, so the band is at most about half opaque;
        // column 200 holds 100.
        for (std::size_t k = 0; k < ramp.size(); ++k)
            ramp[k] = static_cast<unsigned char>((k % 256) / 2);
        auto* map = new mAlphaMap(mSize<short>(256, 64), ramp.data());
        auto* band = new mAlphaLayer(3, map, mColorSpec(0xFFFFFFFFu), nullptr);
        map->release();
        band->setParent(display);
        band->setPosition(mPoint<short>(380, 340));
        band->setVisible(true);
        display->update();
    }
};

scene& theScene()
{
    // Built on the first call, which both benchmarks make before their loops.
    static scene s;
    return s;
}

double memcpySeconds(std::size_t bytes, std::int64_t reps)
{
    // Filling both blocks touches their memory before the clock starts, so page faults are not
    // counted as copying.
    std::vector<unsigned char> a(bytes, 1), b(bytes, 2);
    auto t0 = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < reps; ++i) {
        std::memcpy(b.data(), a.data(), bytes);
        // These two calls keep the compiler from dropping copies whose result nobody reads.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FullUpdate(benchmark::State& state)
{
    scene& sc = theScene();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Without this an update after the first would find nothing changed to repaint.
        sc.display->setDirty();
        sc.display->update();
    }
    double updates = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    mSize<short> s = sc.display->getSize();
    std::size_t bytes = static_cast<std::size_t>(s.width) * s.height * 4;
    // Both times cover the same number of rounds, so the count cancels out. A 1024 x 768 frame at
    // four bytes a pixel is 3,145,728 bytes.
    state.counters["x_memcpy"] = updates / memcpySeconds(bytes, state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_FullUpdate)->Unit(benchmark::kMillisecond);

void BM_MovingSprites(benchmark::State& state)
{
    scene& sc = theScene();
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The moves repeat every four frames: (3,-2), (-3,2), (3,2), (-3,-2). They add up to zero,
        // so the sprites stay near their places however long the run is.
        for (mSprite* s : sc.sprites)
            s->move((step & 1) ? 3 : -3, (step & 2) ? 2 : -2);
        sc.display->update();
    }
}
BENCHMARK(BM_MovingSprites)->Unit(benchmark::kMillisecond);

} // namespace
