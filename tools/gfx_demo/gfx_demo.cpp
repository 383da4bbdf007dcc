// gfx_demo: opens the display window and shows what the layer tree draws: a
// JPEG background, twenty sprites (turned and scaled ones among them), a
// shear-rotated and a rescaled picture, a tiled composite, a translucent
// alpha layer, bitmap-font and TrueType text and the software cursor. Drag
// a sprite with the mouse; F switches between window and full screen;
// Ctrl+Q or the close box quits.
//
//   gfx_demo                     the window
//   gfx_demo --dump FILE         draws one frame (cursor at a fixed point),
//                                writes the back buffer as PNG and quits
//   gfx_demo --screenshot FILE   shows the same frame in the window, reads
//                                it back from the X server as PNG and quits
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platformAccess.h"
#include "mAlphaMap.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mDisplay.h"
#include "mError.h"
#include "mEvent.h"
#include "mFont.h"
#include "mJPEG.h"
#include "mSprite.h"
#include "mTimer.h"
#include "commandLine.h"
#include "demoApp.h"
#include "demoPictures.h"
#include "pngio.h"

using namespace Qor;

namespace {

// A 32 x 32 checker tile.
mBitmap* checker()
{
    mBitmap* b = mBitmap::create(mSize<short>(32, 32), mColorSpec(0xFF1E2A38u), mBitmap::pf32Bit, nullptr);
    b->fill(mColorSpec(0xFF26364Au), mRect<short>(0, 0, 16, 16));
    b->fill(mColorSpec(0xFF26364Au), mRect<short>(16, 16, 16, 16));
    return b;
}

// The background picture, computed: a colour ramp with soft rings.
std::vector<unsigned char> backgroundRGB(int w, int h)
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double ring = std::cos(std::hypot(x - w * 0.3, y - h * 0.4) / 18.0);
            unsigned char* o =
                &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
            o[0] = static_cast<unsigned char>(30 + x * 90 / w);
            o[1] = static_cast<unsigned char>(40 + y * 80 / h);
            o[2] = static_cast<unsigned char>(110 + 40 * ring);
        }
    return rgb;
}

// Stops the program on an encoder error instead of libjpeg's exit().
void jpegFail(j_common_ptr info)
{
    std::longjmp(*static_cast<std::jmp_buf*>(info->client_data), 1);
}

// The picture as a JPEG file held in memory (empty on an encoder error).
std::vector<unsigned char> encodeJPEG(std::vector<unsigned char> const& rgb, int w, int h)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    std::jmp_buf failed;
    c.err = jpeg_std_error(&err);
    err.error_exit = jpegFail;
    c.client_data = &failed;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    std::vector<unsigned char> file;
    if (setjmp(failed) == 0) {
        jpeg_create_compress(&c);
        jpeg_mem_dest(&c, &out, &outSize);
        c.image_width = static_cast<JDIMENSION>(w);
        c.image_height = static_cast<JDIMENSION>(h);
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 85, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = const_cast<unsigned char*>(
                &rgb[static_cast<std::size_t>(c.next_scanline) * static_cast<std::size_t>(w) * 3]);
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        file.assign(out, out + outSize);
    }
    jpeg_destroy_compress(&c);
    std::free(out);
    return file;
}

// The background: the computed picture made a JPEG file and read back
// through the framework's JPEG decoder, as a picture from an archive is.
mBitmap* jpegBackground(mSize<short> size)
{
    std::vector<unsigned char> file = encodeJPEG(backgroundRGB(size.width, size.height), size.width, size.height);
    tag_imgData image;
    if (file.empty() || !convertJPEG(file.data(), file.size(), &image, false) || image.bitsPerPixel != 32) {
        delete[] image.pixels;
        delete[] image.palette;
        throw mAppError("The background picture could not be decoded", 0, __FILE__, __LINE__, false);
    }
    mBitmap* b = mBitmap::create(mSize<short>(static_cast<short>(image.width), static_cast<short>(image.height)),
                                 mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(static_cast<unsigned char*>(b->getData()) + y * b->getStride(),
                    image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4,
                    static_cast<std::size_t>(image.width) * 4);
    delete[] image.pixels;
    delete[] image.palette;
    return b;
}

// A striped square with a frame, so that turns and shears show.
mBitmap* stripes(short side)
{
    mBitmap* b = mBitmap::create(mSize<short>(side, side), mColorSpec(0xFFF0E6C8u), mBitmap::pf32Bit, nullptr);
    for (short y = 0; y < side; y = static_cast<short>(y + 12))
        b->fill(mColorSpec(0xFFC83C28u), mRect<short>(0, y, side, 5));
    b->fill(mColorSpec(0xFF283C8Cu), mRect<short>(0, 0, side, 3));
    b->fill(mColorSpec(0xFF283C8Cu), mRect<short>(0, 0, 3, side));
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
            setPosition(
                mPoint<short>(static_cast<short>(e.position.x - grab.x), static_cast<short>(e.position.y - grab.y)));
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

// A sprite of the picture at the point (takes its own reference).
mSprite* place(mCompLayer& parent, std::uint32_t id, mBitmap* pic, short x, short y)
{
    auto* s = new mSprite(id, pic, nullptr);
    pic->release();
    s->setParent(&parent);
    s->setPosition(mPoint<short>(x, y));
    s->setVisible(true);
    return s;
}

// The JPEG background; added first, it stays under the layers of its
// priority added later.
void addBackground(mDisplay& d)
{
    auto* back = new mCompLayer(1, mRect<short>(d.getSize()));
    back->setParent(&d);
    back->setVisible(true);
    place(*back, 2, jpegBackground(d.getSize()), 0, 0);
}

// Twenty draggable discs; every fourth turns (a sprite transform), the
// ones after it are stretched.
void addDiscs(mDisplay& d, std::vector<mSprite*>& sprites)
{
    static std::uint32_t const colours[] = {0xE04040, 0x40C060, 0x4080E0, 0xE0C040, 0xC060C0};
    for (int i = 0; i < 20; ++i) {
        short size = static_cast<short>(40 + (i % 5) * 12);
        mBitmap* pic = demoapp::softDisc(size, colours[i % 5], 0x00202020u);
        if (i % 4 == 1) // a bar across some discs shows their turn
            pic->fill(mColorSpec(0xFFFFFFFFu),
                      mRect<short>(2, static_cast<short>(size / 2 - 3), static_cast<short>(size - 4), 6));
        auto* s = new dragSprite(static_cast<std::uint32_t>(10 + i), pic);
        pic->release();
        s->setParent(&d);
        s->setVisible(true);
        if (i % 4 == 1)
            s->rotate(15.0 * i);
        if (i % 4 == 3)
            s->setScale(mPoint<double>(1.5, 0.75));
        s->setPosition(mPoint<short>(static_cast<short>(60 + (i % 5) * 170), static_cast<short>(60 + (i / 5) * 140)));
        sprites.push_back(s);
    }
}

// Pictures made by the bitmap factories: a shear rotation, a filtered
// rescale, and a tiled composite with a picture on its tiles.
void addPictures(mDisplay& d)
{
    mBitmap* square = stripes(72);
    place(d, 40, mBitmap::create(*square, mPoint<double>(1.0, 1.0), 30.0, 0x80000000u), 900, 40);
    place(d, 41, mBitmap::create(*square, mRect<short>(0, 0, 120, 60), 3), 890, 200);

    auto* tiled = new mCompLayer(42, mRect<short>(880, 300, 136, 120));
    mBitmap* tile = checker();
    auto* tileSprite = new mSprite(43, tile, nullptr);
    tile->release();
    tileSprite->setVisible(true);
    tiled->setBgTile(tileSprite);
    tiled->setTileOffset(mPoint<short>(-3, 7));
    tiled->setParent(&d);
    tiled->setVisible(true);
    place(*tiled, 44, square, 32, 24); // takes over the square's reference
}

// A translucent band across the picture.
void addBand(mDisplay& d)
{
    std::vector<unsigned char> ramp(256 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            ramp[static_cast<std::size_t>(y * 256 + x)] = static_cast<unsigned char>(x / 2);
    auto* map = new mAlphaMap(mSize<short>(256, 64), ramp.data());
    auto* band = new mAlphaLayer(3, map, mColorSpec(0xFFFFFFFFu), nullptr);
    map->release();
    band->setParent(&d);
    band->setPriority(50);
    band->setPosition(mPoint<short>(380, 320));
    band->setVisible(true);
}

// A panel of text: the default bitmap font and the built-in TrueType face.
void addText(mDisplay& d)
{
    mBitmap* panel = mBitmap::create(mSize<short>(1000, 96), mColorSpec(0xFF182030u), mBitmap::pf32Bit, nullptr);
    panel->setTextColor(mColorSpec(0xFFFFFFFFu));
    if (mFont* f = mFont::create(12)) {
        panel->setFont(f);
        f->release();
        panel->setPenPos(mPoint<short>(12, 10));
        panel->textOut("Bitmap font 12: the quick brown fox jumps over the lazy dog ~0123456789", mBitmap::textTilde);
    }
    if (mFont2* tt = mFont2::create(0, 20, 1000, 1000)) {
        panel->setTextColor(mColorSpec(0xFFFFD870u));
        panel->setFont(tt);
        panel->setPenPos(mPoint<short>(12, 44));
        panel->textOut("TrueType 20 px: AVATAR Wave ~Kerning, \x80 \x81 \x82", mBitmap::textTilde);
        tt->release();
    }
    panel->setFont(nullptr);
    place(d, 45, panel, 12, 656);
}

void buildTree(mDisplay& d, std::vector<mSprite*>& sprites)
{
    addBackground(d);
    addDiscs(d, sprites);
    addPictures(d);
    addBand(d);
    addText(d);
}

// Writes 32-bit 0xAARRGGBB pixels as an opaque PNG.
bool writeFrame(mBitmap const& frame, std::string const& path)
{
    mSize<short> size = frame.getSize();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
    for (int y = 0; y < size.height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(static_cast<unsigned char const*>(frame.getData()) +
                                                                 y * frame.getStride());
        for (int x = 0; x < size.width; ++x) {
            unsigned char* o = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                                      static_cast<std::size_t>(x)) *
                                     4];
            o[0] = static_cast<unsigned char>(row[x] >> 16);
            o[1] = static_cast<unsigned char>(row[x] >> 8);
            o[2] = static_cast<unsigned char>(row[x]);
            o[3] = 255;
        }
    }
    std::string error;
    if (!pngio::writeRGBA(path, size.width, size.height, rgba.data(), error)) {
        std::fprintf(stderr, "gfx_demo: %s\n", error.c_str());
        return false;
    }
    return true;
}

mPoint<short> const kCursorAt(500, 400);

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
        c->setPosition(kCursorAt);
        mRect<short> at = c->getRect();
        frame->copyFrom(*c->getBitmap(), mPoint<short>(), at.origin(), at.size());
    }
    frame->popClip();
    bool written = writeFrame(*frame, path);
    frame->release();
    return written;
}

// Shows the frame in the window with the cursor at the same point and
// writes what the X server holds for the window as PNG.
bool screenshot(mDisplay& d, std::string const& path)
{
    if (!sdlWindowOf(&d))
        return false;
    demoapp::waitShown(d);
    d.update();
    if (mCursor* c = d.getCursor()) {
        d.internalRestoreCursor(c, false);
        d.internalDrawCursor(c, kCursorAt);
    }
    return demoapp::grabWindow(d, path, "gfx_demo");
}

} // namespace

int main(int argc, char** argv)
{
    static constexpr char const* kUsage = "usage: gfx_demo [--dump FILE.png | --screenshot FILE.png]\n";
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    std::string dumpPath, shotPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dumpPath = argv[++i];
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            shotPath = argv[++i];
        else
            return toolcli::usage(kUsage);
    }
    return demoapp::runApp("gfx_demo", [&] {
        mDisplay* d = mApp::display;
        d->displayCaps = mDisplay::rez640x480 | mDisplay::rez800x600 | mDisplay::rez1024x768;
        d->reqMode = mDisplay::modeWindow;
        d->reqRez = mDisplay::rez1024x768;
        demoapp::openRequestedWindow(*d);
        std::vector<mSprite*> sprites;
        buildTree(*d, sprites);
        demoHandler handler;
        mEvent::addHandler(handler);
        int exitValue = 0;
        if (!dumpPath.empty()) {
            d->update();
            if (!dump(*d, dumpPath))
                exitValue = 1;
        } else if (!shotPath.empty()) {
            if (!screenshot(*d, shotPath))
                exitValue = 1;
        } else {
            new spinner(sprites[1]);
            exitValue = demoapp::runMainLoop();
        }
        mEvent::remHandler(handler);
        return exitValue;
    });
}
