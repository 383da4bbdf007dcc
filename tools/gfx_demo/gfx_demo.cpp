// gfx_demo: opens the display window and shows what the layer tree draws: a
// tiled background, twenty sprites (turned and scaled ones among them), a
// translucent alpha layer and the software cursor. Drag a sprite with the
// mouse; F switches between window and full screen; Ctrl+Q or the close
// box quits.
//
//   gfx_demo                 the window
//   gfx_demo --dump FILE     draws one frame (cursor at a fixed point),
//                            writes the back buffer as PNG and quits
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mAlphaMap.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mDisplay.h"
#include "mError.h"
#include "mEvent.h"
#include "mModule.h"
#include "mSprite.h"
#include "mTimer.h"
#include "pngio.h"

using namespace Qor;

namespace {

// A disc of the colour with a soft edge, in a 32-bit bitmap with alpha.
mBitmap* disc(short d, std::uint32_t rgb)
{
    mBitmap* b = mBitmap::create(mSize<short>(d, d), mColorSpec(0), mBitmap::pf32Bit, nullptr);
    b->setAlphaInUse(true);
    auto* px = static_cast<unsigned char*>(b->getData());
    double r = d / 2.0;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            double dist = std::hypot(x + 0.5 - r, y + 0.5 - r);
            double a = std::fmax(0.0, std::fmin(1.0, r - dist));
            std::uint32_t shade = (x < d / 2 ? 0x00202020u : 0);
            std::uint32_t c = (rgb | shade) & 0xFFFFFFu;
            reinterpret_cast<std::uint32_t*>(px + y * b->getStride())[x] =
                (static_cast<std::uint32_t>(a * 255) << 24) | c;
        }
    return b;
}

// A 32 x 32 checker tile.
mBitmap* checker()
{
    mBitmap* b = mBitmap::create(mSize<short>(32, 32), mColorSpec(0xFF1E2A38u), mBitmap::pf32Bit, nullptr);
    b->fill(mColorSpec(0xFF26364Au), mRect<short>(0, 0, 16, 16));
    b->fill(mColorSpec(0xFF26364Au), mRect<short>(16, 16, 16, 16));
    return b;
}

// A sprite that follows the mouse while its button is held.
class dragSprite : public mSprite {
public:
    dragSprite(std::uint32_t layerId, mBitmap* b) : mSprite(layerId, b, nullptr) {}
    bool handleMouse(mMouseEvent const& e) override
    {
        mDisplay* d = mApp::display;
        if (e.type == mMouseEvent::meLeftDown) {
            grab = mPoint<short>(static_cast<short>(e.position.x - getPosition().x),
                                 static_cast<short>(e.position.y - getPosition().y));
            d->captureMouse(this);
            setPriority(static_cast<short>(100 + getId()));
            return true;
        }
        if (e.type == mMouseEvent::meMove && d->getCapture() == this) {
            setPosition(mPoint<short>(static_cast<short>(e.position.x - grab.x),
                                      static_cast<short>(e.position.y - grab.y)));
            return true;
        }
        if (e.type == mMouseEvent::meLeftUp && d->getCapture() == this) {
            d->releaseMouse();
            return true;
        }
        return false;
    }

private:
    mPoint<short> grab;
};

class demoHandler : public mEvHandler {
public:
    bool onSysEvent(mSysEvent const& e) override
    {
        if (e.type == mSysEvent::seQuit)
            mApp::app->shutdown(0);
        return false;
    }
    bool onKbdEvent(mKbdEvent const& e) override
    {
        mDisplay* d = mApp::display;
        if (e.down && !e.repeat && e.key == mKbdEvent::vkF) {
            bool full = d->isFullScreen();
            d->switchDisplay(full ? mDisplay::modeWindow : mDisplay::modeFullScreen, mDisplay::rez1024x768, false);
            return true;
        }
        return false;
    }
};

// Turns one sprite a little on every tick.
class spinner : public mTimer {
public:
    explicit spinner(mSprite* s) : mTimer(40, true, nullptr), sprite(s) {}
    void timerPopped(std::uint32_t) override { sprite->rotate(3); }

private:
    mSprite* sprite;
};

void buildTree(mDisplay& d, std::vector<mSprite*>& sprites)
{
    auto* back = new mCompLayer(1, mRect<short>(d.getSize()));
    mBitmap* tile = checker();
    auto* tileSprite = new mSprite(2, tile, nullptr);
    tile->release();
    tileSprite->setVisible(true);
    back->setBgTile(tileSprite);
    back->setParent(&d);
    back->setVisible(true);

    static std::uint32_t const colours[] = {0xE04040, 0x40C060, 0x4080E0, 0xE0C040, 0xC060C0};
    for (int i = 0; i < 20; ++i) {
        short size = static_cast<short>(40 + (i % 5) * 12);
        mBitmap* pic = disc(size, colours[i % 5]);
        if (i % 4 == 1)   // a bar across some discs shows their turn
            pic->fill(mColorSpec(0xFFFFFFFFu), mRect<short>(2, static_cast<short>(size / 2 - 3),
                                                            static_cast<short>(size - 4), 6));
        auto* s = new dragSprite(static_cast<std::uint32_t>(10 + i), pic);
        pic->release();
        s->setParent(&d);
        s->setVisible(true);
        if (i % 4 == 1)
            s->rotate(15.0 * i);
        if (i % 4 == 3)
            s->setScale(mPoint<double>(1.5, 0.75));
        s->setPosition(mPoint<short>(static_cast<short>(60 + (i % 5) * 180), static_cast<short>(80 + (i / 5) * 160)));
        sprites.push_back(s);
    }

    // A translucent band across the picture.
    std::vector<unsigned char> ramp(256 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            ramp[static_cast<std::size_t>(y * 256 + x)] = static_cast<unsigned char>(x / 2);
    auto* map = new mAlphaMap(mSize<short>(256, 64), ramp.data());
    auto* band = new mAlphaLayer(3, map, mColorSpec(0xFFFFFFFFu), nullptr);
    map->release();
    band->setParent(&d);
    band->setPriority(50);
    band->setPosition(mPoint<short>(380, 340));
    band->setVisible(true);
}

// Draws the display's picture with the cursor at a fixed point and writes
// it as PNG.
bool dump(mDisplay& d, std::string const& path)
{
    mSize<short> size = d.getSize();
    mBitmap* frame = mBitmap::create(size, mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    mRect<short> all(size);
    frame->pushClip(all);
    d.internalUpdate(*frame, mPoint<short>(), all);
    if (mCursor* c = d.getCursor()) {
        c->setPosition(mPoint<short>(500, 400));
        mRect<short> at = c->getRect();
        frame->copyFrom(*c->getBitmap(), mPoint<short>(), at.origin(), at.size());
    }
    frame->popClip();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size.width) * size.height * 4);
    for (int y = 0; y < size.height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(static_cast<unsigned char const*>(frame->getData()) +
                                                                 y * frame->getStride());
        for (int x = 0; x < size.width; ++x) {
            unsigned char* o = &rgba[(static_cast<std::size_t>(y) * size.width + x) * 4];
            o[0] = static_cast<unsigned char>(row[x] >> 16);
            o[1] = static_cast<unsigned char>(row[x] >> 8);
            o[2] = static_cast<unsigned char>(row[x]);
            o[3] = 255;
        }
    }
    frame->release();
    std::string error;
    if (!pngio::writeRGBA(path, size.width, size.height, rgba.data(), error)) {
        std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dumpPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dumpPath = argv[++i];
    }
    mModule* self = nullptr;
    int exitValue = 0;
    try {
        mApp::internalInitQorva();
        self = new macModule(nullptr, "gfx_demo", nullptr);
        mApp::app->internalSetAppModule(self, true);
        mDisplay* d = mApp::display;
        d->displayCaps = mDisplay::rez640x480 | mDisplay::rez800x600 | mDisplay::rez1024x768;
        d->reqMode = mDisplay::modeWindow;
        d->reqRez = mDisplay::rez1024x768;
        d->internalInitialize();
        std::vector<mSprite*> sprites;
        buildTree(*d, sprites);
        demoHandler handler;
        mEvent::addHandler(handler);
        if (!dumpPath.empty()) {
            d->update();
            if (!dump(*d, dumpPath))
                exitValue = 1;
        } else {
            new spinner(sprites[1]);
            while (mApp::app->handleEvent()) {
            }
            exitValue = mApp::exValue;
        }
        mEvent::remHandler(handler);
        mApp::app->internalTerminate();
        self->release();
        mApp::internalTermQorva();
    } catch (mError const& e) {
        std::fprintf(stderr, "gfx_demo: %s\n", e.errorText().c_str());
        return 1;
    }
    return exitValue;
}
