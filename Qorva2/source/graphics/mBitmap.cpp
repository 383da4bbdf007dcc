// mBitmap.cpp - the bitmap model (data side) and the platform bitmap that
// keeps its pixels in its own buffer.
#include "mBitmap.h"

#include <cstdint>
#include <cstring>

#include "macbMap.h"
#include "mAlphaMap.h"
#include "mApp.h"
#include "mError.h"
#include "mFont.h"
#include "mLnStyle.h"
#include "mPal8.h"

namespace Qor {

// ---- mBitmap ----------------------------------------------------------------

namespace {
// Row bytes of a size and format, computed wide and checked: a negative
// side, a row that does not fit the 16-bit stride, or a picture larger than
// any screen or strip needs is refused. Sizes come from archives and
// scripts; without the last bound one header could ask for two gigabytes.
std::size_t checkedRowBytes(mSize<short> const& sz, int bpp)
{
    if (sz.width < 0 || sz.height < 0)
        return SIZE_MAX;
    // A side of 0 is accepted and leads to an empty bitmap; SIZE_MAX is returned for a refusal
    // alone.
    std::size_t rowBytes = static_cast<std::size_t>(sz.width) * static_cast<std::size_t>(bpp);
    // At 4 bytes per pixel a width of 16383 gives 65532 and passes, while 16384 gives 65536 and is
    // refused. The row is tested first, which bounds the product that follows: 65535 x 32767 still
    // fits in 32 bits.
    if (rowBytes > 0xFFFF || rowBytes * static_cast<std::size_t>(sz.height) > mBitmap::kMostBytes)
        return SIZE_MAX;
    return rowBytes;
}
} // namespace

mBitmap::mBitmap()
    : format(static_cast<pixelFormat>(0)),
      size(0, 0),
      stride(0),
      data(nullptr),
      alpha(nullptr),
      alphaInUse(false),
      refCount(1),
      palette(nullptr),
      locked(false),
      exactColor(true),
      clip(),
      font(nullptr),
      lnStyle(nullptr),
      textColor(0xFF000000u),
      backColor(0),
      penPos(),
      finePenX(0),
      finePenY(0),
      fontStack(nullptr),
      lnStyleStack(nullptr),
      clipStack(nullptr),
      lockCount(0)
{
    thingType = 3;
}

// Takes ownership of the palette, on failure as well: it is deleted here when the size is refused,
// because it has not yet been attached to the object.
mBitmap::mBitmap(mSize<short> const& sz, pixelFormat fmt, mPal8* pal) : mBitmap()
{
    int bpp = bytesPerPixel(fmt);
    std::size_t rowBytes = checkedRowBytes(sz, bpp);
    if (rowBytes == SIZE_MAX) {
        delete pal;
        QORVA_THROW("Invalid bitmap size", 0, false);
    }
    format = fmt;
    size = sz;
    stride = static_cast<std::uint16_t>(rowBytes);
    palette = pal;
    // Set for each format, but it decides something for 32-bit bitmaps, whose top byte then counts
    // as alpha. As the buffer starts at zero, such a bitmap begins fully transparent.
    alphaInUse = true;
    // The trailing parentheses clear the buffer. A bitmap without area, or of a format without a
    // pixel size, keeps data null, which the drawing code tests for.
    if (bpp > 0 && sz.width > 0 && sz.height > 0)
        data = new unsigned char[rowBytes * static_cast<std::size_t>(sz.height)]();
}

// Gives up everything the bitmap holds: it owns the palette, the pixels and the stacks, and has
// one counted reference to each font, line style and plane, those saved on the stacks included.
mBitmap::~mBitmap()
{
    delete palette;
    if (font)
        font->release();
    if (lnStyle)
        lnStyle->release();
    if (fontStack) {
        // An entry may be null, because pushFont saves the current font even when there is none
        // once the stack exists.
        for (mFont* f : *fontStack)
            if (f)
                f->release();
        delete fontStack;
    }
    if (lnStyleStack) {
        for (mLnStyle* l : *lnStyleStack)
            if (l)
                l->release();
        delete lnStyleStack;
    }
    delete clipStack;
    if (alpha)
        alpha->release();
    // Pixels handed over to create end here too, so they must have been allocated with new
    // unsigned char[].
    delete[] data;
}

void mBitmap::internalSaferDelete()
{
    refCount = 0;
    delete this;
}

std::int32_t mBitmap::release()
{
    std::int32_t n = --refCount;
    if (n == 0)
        delete this;
    return n;
}

int mBitmap::bytesPerPixel(pixelFormat f)
{
    // The enum values of these three formats are their byte counts. Any other format gives 0,
    // which the drawing methods take as nothing to do.
    return (f == pf8Bit || f == pf16Bit || f == pf32Bit) ? static_cast<int>(f) : 0;
}

// The new bitmap has a count of 1, which belongs to the caller. It takes over the palette and the
// pixel buffer but adds its own reference to the plane, if it attaches it.
mBitmap* mBitmap::create(mSize<short> const& size, pixelFormat format, mPal8* palette, void* data, mAlphaMap* alpha)
{
    return new macbMap(size, format, palette, data, alpha);
}

mBitmap* mBitmap::create(mSize<short> const& size, mColorSpec colour, pixelFormat format, mPal8* palette)
{
    return new macbMap(size, colour, format, palette);
}

// Pixels are duplicated, but the alpha plane is shared with the source, so a later change to the
// plane shows in both. The overload with copyAlpha set gives the copy a plane of its own.
mBitmap* mBitmap::create(mBitmap const& source)
{
    return new macbMap(source, false);
}

mBitmap* mBitmap::create(mBitmap const& source, bool copyAlpha)
{
    return new macbMap(source, copyAlpha);
}

void* mBitmap::getData() const
{
    return data;
}

unsigned char* mBitmap::getAlphaData() const
{
    if (!alpha)
        return nullptr;
    // A 32-bit bitmap may have a plane attached and still report none while its alpha is switched
    // off.
    if (format == pf32Bit && !alphaInUse)
        return nullptr;
    return alpha->getData();
}

bool mBitmap::shownAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= size.width || y >= size.height || !getData())
        return false;
    // The plane has one byte per pixel and no padding, so its rows step by the width and not by
    // the stride. Without a plane the pixel counts as fully covered.
    int const a = alpha ? alpha->getData()[x + y * size.width] : 255;
    auto const* row = static_cast<unsigned char const*>(getData()) + y * stride;
    switch (format) {
    case pf16Bit:
        // Bit 15 marks a transparent word, so a pixel needs both that bit clear and some coverage
        // in the plane.
        return a != 0 && !(reinterpret_cast<std::uint16_t const*>(row)[x] & 0x8000);
    case pf32Bit:
        // The plane plays no part here: the top byte decides, and with alpha switched off each
        // pixel is shown.
        return !alphaInUse || (reinterpret_cast<std::uint32_t const*>(row)[x] >> 24) != 0;
    case pf8Bit: {
        if (a == 0)
            return false;
        mPal8* pal = getEffectivePalette();
        // Bit 15 of the palette's 16-bit entry marks a transparent index. With no palette at all,
        // coverage alone decides.
        return !pal || !(pal->getIx2rgb16()[row[x]] & 0x8000);
    }
    default:
        return false;
    }
}

// Stops at the first pixel shown. An empty bitmap, or one without pixel data, gives true.
bool mBitmap::showsNothing() const
{
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (shownAt(x, y))
                return false;
    return true;
}

void mBitmap::setAlphaMap(mBitmap* bitmap, mAlphaMap* plane)
{
    if (!bitmap)
        return;
    if (plane) {
        mSize<short> const& ps = plane->getSize();
        // A plane of another size is refused and the old one stays attached, since readers index
        // the plane by the bitmap's own width and height.
        if (ps.width != bitmap->size.width || ps.height != bitmap->size.height)
            return;
        if (bitmap->size.width <= 0 || bitmap->size.height <= 0)
            return;
        // The new reference is taken before the old one is dropped; otherwise attaching the same
        // plane again could delete it.
        plane->addRef();
        if (bitmap->alpha)
            bitmap->alpha->release();
        bitmap->alpha = plane;
        bitmap->alphaInUse = true;
    } else {
        if (bitmap->alpha)
            bitmap->alpha->release();
        bitmap->alpha = nullptr;
        // Detaching also switches off the alpha byte of a 32-bit bitmap, which is then treated as
        // opaque.
        bitmap->alphaInUse = false;
    }
}

// Scales coverage by the factor, rounding to nearest and stopping at 255. If the plane is shared
// with another bitmap, that one changes too. A negative factor does nothing.
void mBitmap::adjustAlpha(double factor)
{
    if (factor < 0)
        return;
    if (alpha) {
        std::size_t n = static_cast<std::size_t>(size.width > 0 ? size.width : 0) *
                        static_cast<std::size_t>(size.height > 0 ? size.height : 0);
        if (n > alpha->getDataLength())
            n = alpha->getDataLength();
        unsigned char* p = alpha->getData();
        for (std::size_t i = 0; i < n; i++) {
            // The 0.5 rounds to nearest: 101 at factor 0.5 gives 51.0 and stores 51. The limit is
            // tested before the cast, as a large double may not fit an int.
            double v = p[i] * factor + 0.5;
            p[i] = static_cast<unsigned char>(v >= 255 ? 255 : static_cast<int>(v));
        }
        return;
    }
    if (size.width <= 0 || size.height <= 0)
        return;
    // No plane means full coverage, so the result is one value throughout: a factor of 0.5 gives
    // 128 for each byte.
    double v = 255 * factor + 0.5;
    auto* plane = new mAlphaMap(size, nullptr);
    std::memset(plane->getData(), v >= 255 ? 255 : static_cast<int>(v), plane->getDataLength());
    setAlphaMap(this, plane);
    // setAlphaMap took its own reference; this drops the one from the construction and leaves the
    // bitmap as sole holder.
    plane->release();
}

// The bitmap's own palette wins, then the application's. The result is null when neither exists,
// so callers must test it.
mPal8* mBitmap::getEffectivePalette() const
{
    if (palette)
        return palette;
    return mApp::app ? mApp::app->getAppPalette() : nullptr;
}

mRect<short> mBitmap::clipBounds() const
{
    mRect<short> r(0, 0, size.width, size.height);
    // An empty clip rectangle stands for no clipping, not for nothing visible.
    if (!clip.isEmpty())
        r &= clip;
    return r;
}

bool mBitmap::hasAlpha() const
{
    return format == pf32Bit ? alphaInUse : alpha != nullptr;
}

// Replaces the clip instead of narrowing it: a caller that wants the intersection must form it
// first, as tileCopy does.
void mBitmap::pushClip(mRect<short> const& r)
{
    if (!clipStack)
        clipStack = new std::deque<mRect<short>>;
    clipStack->push_back(clip);
    clip = r;
}

void mBitmap::popClip()
{
    if (clipStack && !clipStack->empty()) {
        clip = clipStack->back();
        clipStack->pop_back();
    } else {
        // A pop without a matching push removes the clip.
        clip = mRect<short>();
    }
}

void mBitmap::setFont(mFont* f)
{
    lastGlyph = 0;
    // Adding the reference first keeps the font alive when the current font is set again.
    if (f)
        f->addRef();
    if (font)
        font->release();
    font = f;
}

void mBitmap::pushFont(mFont* f)
{
    lastGlyph = 0;
    // The reference held for the current font moves to the stack, so neither count changes. The
    // first push over no font saves nothing; popFont then finds an empty stack and restores null,
    // which is the same result.
    if (fontStack || font) {
        if (!fontStack)
            fontStack = new std::deque<mFont*>;
        fontStack->push_back(font); // keeps its reference
    }
    if (f)
        f->addRef();
    font = f;
}

void mBitmap::popFont()
{
    lastGlyph = 0;
    if (font)
        font->release();
    font = nullptr;
    if (fontStack && !fontStack->empty()) {
        // The reference comes back with the pointer, hence no addRef.
        font = fontStack->back();
        fontStack->pop_back();
    }
}

void mBitmap::setLnStyle(mLnStyle* l)
{
    if (l)
        l->addRef();
    if (lnStyle)
        lnStyle->release();
    lnStyle = l;
}

// Works as pushFont does: the current style's reference moves to the stack and the new style gets
// one of its own.
void mBitmap::pushLnStyle(mLnStyle* l)
{
    if (lnStyleStack || lnStyle) {
        if (!lnStyleStack)
            lnStyleStack = new std::deque<mLnStyle*>;
        lnStyleStack->push_back(lnStyle);
    }
    if (l)
        l->addRef();
    lnStyle = l;
}

void mBitmap::popLnStyle()
{
    if (lnStyle)
        lnStyle->release();
    lnStyle = nullptr;
    if (lnStyleStack && !lnStyleStack->empty()) {
        lnStyle = lnStyleStack->back();
        lnStyleStack->pop_back();
    }
}

void mBitmap::setPenPos(mPoint<short> const& p)
{
    penPos = p;
    // The fine position is 16.16 fixed point: x = 3 becomes 196608. The whole 16-bit range fits,
    // since -32768 x 65536 is exactly the lowest 32-bit value.
    finePenX = static_cast<std::int32_t>(p.x) * 65536;
    finePenY = static_cast<std::int32_t>(p.y) * 65536;
}

// Locks nest. Just the outermost one sets the flag and counts in the application's lockedBitmaps,
// so that number counts bitmaps and not calls.
void mBitmap::lock()
{
    if (lockCount++ == 0) {
        locked = true;
        if (mApp::app)
            mApp::app->lockedBitmaps++;
    }
}

void mBitmap::unlock()
{
    // A surplus unlock is ignored and cannot drive the application's count down.
    if (lockCount == 0)
        return;
    if (--lockCount == 0) {
        locked = false;
        if (mApp::app)
            mApp::app->lockedBitmaps--;
    }
}

// ---- macbMap ----------------------------------------------------------------

macbMap::macbMap(mSize<short> const& sz, pixelFormat fmt, mPal8* pal, void* pixels, mAlphaMap* plane)
    : updateLocks(0), lockedBase(nullptr)
{
    int bpp = bytesPerPixel(fmt);
    std::size_t rowBytes = checkedRowBytes(sz, bpp);
    if (rowBytes == SIZE_MAX) {
        // The buffers handed over are not yet attached to the object: give
        // them back here so that a refused size leaks nothing.
        delete pal;
        delete[] static_cast<unsigned char*>(pixels);
        QORVA_THROW("Invalid bitmap size", 0, false);
    }
    format = fmt;
    size = sz;
    stride = static_cast<std::uint16_t>(rowBytes);
    palette = pal;
    // The buffer is adopted, not copied. It must hold height rows of exactly width times bytes per
    // pixel, without padding, because the stride was derived that way.
    if (pixels) {
        data = static_cast<unsigned char*>(pixels);
    } else if (bpp > 0 && sz.width > 0 && sz.height > 0) {
        std::size_t n = rowBytes * static_cast<std::size_t>(sz.height);
        data = new unsigned char[n]();
    }
    // The kernels read the plane with the bitmap's own width and height: a
    // plane of another size is not attached (as setAlphaMap refuses it).
    if (plane && fmt != pf32Bit && plane->getSize() == sz) {
        plane->addRef();
        alpha = plane;
        // Without a plane the flag stays false from the default base constructor. A 32-bit bitmap
        // made here is therefore opaque, whereas one made with a fill colour has its alpha in use.
        alphaInUse = true;
    }
}

macbMap::macbMap(mSize<short> const& sz, mColorSpec colour, pixelFormat fmt, mPal8* pal)
    : mBitmap(sz, fmt, pal), updateLocks(0), lockedBase(nullptr)
{
    fill(colour, mRect<short>(0, 0, sz.width, sz.height));
}

macbMap::macbMap(mBitmap const& src, bool copyAlpha) : updateLocks(0), lockedBase(nullptr)
{
    format = src.getPixelFormat();
    size = src.getSize();
    stride = src.getStride();
    if (src.getData() && size.width > 0 && size.height > 0) {
        // The stride is the source's, so the rows can be copied as one block.
        std::size_t n = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height);
        data = new unsigned char[n];
        std::memcpy(data, src.getData(), n);
    }
    mPal8* shown = src.getEffectivePalette();
    mPal8* appPal = mApp::app ? mApp::app->getAppPalette() : nullptr;
    // A source that shows through the application's palette gets no private copy, so the new
    // bitmap goes on following that palette. Any other palette is duplicated, as each bitmap
    // deletes its own.
    if (shown && shown != appPal)
        palette = mPal8::create(*shown, false);
    alphaInUse = src.getPixelFormat() == pf32Bit ? src.isAlphaInUse() : src.getAlphaMap() != nullptr;
    if (mAlphaMap* plane = src.getAlphaMap()) {
        if (copyAlpha) {
            alpha = new mAlphaMap(*plane);
        } else {
            plane->addRef();
            alpha = plane;
        }
    }
}

macbMap::~macbMap() = default;

void* macbMap::getData() const
{
    return data;
}

void* macbMap::lockData()
{
    // While an update lock is held, the remembered base is returned and nothing is counted;
    // unlockData skips its part in the same state, so the pairs stay balanced.
    if (updateLocks > 0)
        return lockedBase;
    lock();
    return data;
}

void macbMap::unlockData()
{
    if (updateLocks > 0)
        return;
    unlock();
}

void macbMap::lockForUpdate()
{
    // The real lock is taken before the counter rises, because lockData hands back lockedBase as
    // soon as updateLocks is above 0.
    if (updateLocks == 0)
        lockedBase = lockData();
    updateLocks++;
}

void macbMap::unlockFromUpdate()
{
    if (updateLocks <= 0)
        return;
    // The counter must reach 0 before unlockData is called, or that call would return early and
    // the lock would stay.
    if (--updateLocks == 0) {
        unlockData();
        lockedBase = nullptr;
    }
}

} // namespace Qor
