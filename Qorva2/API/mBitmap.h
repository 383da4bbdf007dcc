// mBitmap.h - the framework's drawing surface (data side).
//
// Pixel formats (the value is also the number of bytes per pixel):
//   1  8-bit index into the bitmap's palette (or the application palette)
//   2  16-bit x-R5-G5-B5 value, bit 15 = transparent
//   4  32-bit value 0xAARRGGBB
// Pixels are host-order values (uint16_t / uint32_t). Pixel (x, y) lies at
// data + y * stride + x * bytes per pixel. Bitmaps are reference counted and
// made only through the create factories, which return the platform bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mAlphaMap;
class mPal8;

class mBitmap : public mThing {
public:
    enum pixelFormat : std::int32_t {
        pf8Bit = 1,
        pf16Bit = 2,
        pf32Bit = 4
    };

    // A bitmap of the size and format. The palette (may be null) is adopted.
    // A non-null data buffer (new[], stride x height bytes) is adopted as the
    // pixels; otherwise a zero-filled buffer is made when both sides are
    // above 0. A non-null alpha plane is referenced and marks alpha in use,
    // except for format 4, which ignores it. Reference count 1.
    // Throws QorvaError "Invalid bitmap size" when a side is negative or the
    // row stride does not fit 16 bits.
    static mBitmap* create(mSize<short> const& size, pixelFormat format, mPal8* palette,
                           void* data, mAlphaMap* alpha);

    ~mBitmap() override;
    void internalSaferDelete() override;

    // Pixel pointer without locking.
    virtual void* getData() const;
    // Pixel pointer for writing, bracketed by unlockData.
    virtual void* lockData() = 0;
    virtual void unlockData() = 0;

    void addRef() { ++refCount; }
    // Drops one reference; deletes the bitmap at 0. Returns the new count.
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    pixelFormat getPixelFormat() const { return format; }
    mSize<short> const& getSize() const { return size; }
    std::uint16_t getStride() const { return stride; }
    mAlphaMap* getAlphaMap() const { return alpha; }
    mPal8* getPalette() const { return palette; }
    bool isAlphaInUse() const { return alphaInUse; }
    void setAlphaInUse(bool on) { alphaInUse = on; }
    // The alpha plane's bytes when the bitmap has alpha (32-bit: flag set
    // and a plane attached; other formats: a plane attached), else null.
    unsigned char* getAlphaData() const;

    // Attaches a plane of the bitmap's own size (referenced) or detaches
    // with null; a plane of another size leaves the bitmap unchanged.
    static void setAlphaMap(mBitmap* bitmap, mAlphaMap* plane);

    // Lock counting: the first lock adds 1 to the application's count of
    // locked bitmaps, the last unlock takes it away.
    void lock();
    void unlock();

    // Bytes per pixel of a format (0 for an unknown one).
    static int bytesPerPixel(pixelFormat format);

protected:
    mBitmap();

    pixelFormat format;
    mSize<short> size;
    std::uint16_t stride;
    unsigned char* data;       // owned (delete[]); null without pixels
    mAlphaMap* alpha;          // counted reference or null
    bool alphaInUse;
    std::int32_t refCount;
    mPal8* palette;            // owned outright
    bool locked;
    bool exactColor;
    std::uint8_t lockCount;
};

} // namespace Qor
