// mBitmap.cpp - the bitmap model (data side) and the platform bitmap that
// keeps its pixels in its own buffer.
#include "mBitmap.h"

#include <cstring>

#include "macbMap.h"
#include "mAlphaMap.h"
#include "mApp.h"
#include "mError.h"
#include "mPal8.h"

namespace Qor {

// ---- mBitmap ----------------------------------------------------------------

mBitmap::mBitmap()
    : format(static_cast<pixelFormat>(0)), size(0, 0), stride(0), data(nullptr), alpha(nullptr),
      alphaInUse(false), refCount(1), palette(nullptr), locked(false), exactColor(true),
      lockCount(0)
{
    thingType = 3;
}

mBitmap::~mBitmap()
{
    delete palette;
    if (alpha)
        alpha->release();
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
    return (f == pf8Bit || f == pf16Bit || f == pf32Bit) ? static_cast<int>(f) : 0;
}

mBitmap* mBitmap::create(mSize<short> const& size, pixelFormat format, mPal8* palette, void* data,
                         mAlphaMap* alpha)
{
    return new macbMap(size, format, palette, data, alpha);
}

void* mBitmap::getData() const
{
    return data;
}

unsigned char* mBitmap::getAlphaData() const
{
    if (!alpha)
        return nullptr;
    if (format == pf32Bit && !alphaInUse)
        return nullptr;
    return alpha->getData();
}

void mBitmap::setAlphaMap(mBitmap* bitmap, mAlphaMap* plane)
{
    if (!bitmap)
        return;
    if (plane) {
        mSize<short> const& ps = plane->getSize();
        if (ps.width != bitmap->size.width || ps.height != bitmap->size.height)
            return;
        if (bitmap->size.width <= 0 || bitmap->size.height <= 0)
            return;
        plane->addRef();
        if (bitmap->alpha)
            bitmap->alpha->release();
        bitmap->alpha = plane;
        bitmap->alphaInUse = true;
    } else {
        if (bitmap->alpha)
            bitmap->alpha->release();
        bitmap->alpha = nullptr;
        bitmap->alphaInUse = false;
    }
}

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
    if (lockCount == 0)
        return;
    if (--lockCount == 0) {
        locked = false;
        if (mApp::app)
            mApp::app->lockedBitmaps--;
    }
}

// ---- macbMap ----------------------------------------------------------------

macbMap::macbMap(mSize<short> const& sz, pixelFormat fmt, mPal8* pal, void* pixels,
                 mAlphaMap* plane)
{
    int bpp = bytesPerPixel(fmt);
    std::size_t rowBytes = static_cast<std::size_t>(sz.width < 0 ? 0 : sz.width) * bpp;
    if (sz.width < 0 || sz.height < 0 || rowBytes > 0xFFFF) {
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
    if (pixels) {
        data = static_cast<unsigned char*>(pixels);
    } else if (bpp > 0 && sz.width > 0 && sz.height > 0) {
        std::size_t n = rowBytes * static_cast<std::size_t>(sz.height);
        data = new unsigned char[n]();
    }
    if (plane && fmt != pf32Bit) {
        plane->addRef();
        alpha = plane;
        alphaInUse = true;
    }
}

macbMap::~macbMap() = default;

void* macbMap::getData() const
{
    return data;
}

void* macbMap::lockData()
{
    lock();
    return data;
}

void macbMap::unlockData()
{
    unlock();
}

} // namespace Qor
