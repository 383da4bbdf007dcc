// Small bitmaps and palettes for the graphics tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mPal8.h"

namespace gfxtest {

using Qor::mAlphaMap;
using Qor::mBitmap;
using Qor::mPal8;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;

// A palette from a list of colours; the remaining entries are opaque black.
inline mPal8* palette(std::vector<std::uint32_t> const& colours)
{
    std::vector<std::uint32_t> all(256, 0xFF000000u);
    for (std::size_t i = 0; i < colours.size() && i < 256; i++)
        all[i] = colours[i];
    return mPal8::create(all.data(), false);
}

// A bitmap of the format whose pixels are all `value` (a raw pixel value).
// plane >= 0 attaches an alpha plane of that value (8/16-bit) or, for
// 32-bit, sets alpha in use when plane != 0.
inline mBitmap* filled(mBitmap::pixelFormat f, short w, short h, std::uint32_t value, int plane = -1,
                       mPal8* pal = nullptr)
{
    mAlphaMap* map = nullptr;
    if (plane >= 0 && f != mBitmap::pf32Bit) {
        map = new mAlphaMap(mSize<short>(w, h), nullptr);
        std::memset(map->getData(), plane, map->getDataLength());
    }
    mBitmap* b = mBitmap::create(mSize<short>(w, h), f, pal, nullptr, map);
    if (map)
        map->release();
    if (f == mBitmap::pf32Bit)
        b->setAlphaInUse(plane > 0);
    auto* p = static_cast<unsigned char*>(b->getData());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned char* px = p + y * b->getStride() + x * static_cast<int>(f);
            if (f == mBitmap::pf8Bit)
                *px = static_cast<unsigned char>(value);
            else if (f == mBitmap::pf16Bit)
                *reinterpret_cast<std::uint16_t*>(px) = static_cast<std::uint16_t>(value);
            else
                *reinterpret_cast<std::uint32_t*>(px) = value;
        }
    return b;
}

// The raw pixel value at (x, y).
inline std::uint32_t px(mBitmap const* b, int x, int y)
{
    auto const* p = static_cast<unsigned char const*>(b->getData()) + y * b->getStride() +
                    x * static_cast<int>(b->getPixelFormat());
    switch (b->getPixelFormat()) {
    case mBitmap::pf8Bit:
        return *p;
    case mBitmap::pf16Bit:
        return *reinterpret_cast<std::uint16_t const*>(p);
    default:
        return *reinterpret_cast<std::uint32_t const*>(p);
    }
}

inline int plane(mBitmap const* b, int x, int y)
{
    mAlphaMap* m = b->getAlphaMap();
    return m ? m->getData()[y * m->getSize().width + x] : -1;
}

inline void setPlane(mBitmap* b, int x, int y, int v)
{
    mAlphaMap* m = b->getAlphaMap();
    m->getData()[y * m->getSize().width + x] = static_cast<unsigned char>(v);
}

// Releases a bitmap at the end of a scope.
struct Hold {
    mBitmap* b;
    explicit Hold(mBitmap* bm) : b(bm) {}
    ~Hold() { b->release(); }
    mBitmap* operator->() const { return b; }
    mBitmap& operator*() const { return *b; }
    operator mBitmap*() const { return b; }
};

} // namespace gfxtest
