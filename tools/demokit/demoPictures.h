// Pictures the demo scenes are made of, computed rather than loaded, so that
// a demo and the speed measurements of its scene draw the very same pixels.
#pragma once

#include <cmath>
#include <cstdint>

#include "mBitmap.h"

namespace demoapp {

// A disc of the colour with a soft (anti-aliased) edge, in a 32-bit bitmap
// with alpha; `leftShade` is added to the colour of its left half.
inline Qor::mBitmap* softDisc(short d, std::uint32_t rgb, std::uint32_t leftShade = 0)
{
    using namespace Qor;
    mBitmap* b = mBitmap::create(mSize<short>(d, d), mColorSpec(0), mBitmap::pf32Bit, nullptr);
    b->setAlphaInUse(true);
    auto* px = static_cast<unsigned char*>(b->getData());
    double r = d / 2.0;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            double a = std::fmax(0.0, std::fmin(1.0, r - std::hypot(x + 0.5 - r, y + 0.5 - r)));
            std::uint32_t c = (rgb | (x < d / 2 ? leftShade : 0)) & 0xFFFFFFu;
            reinterpret_cast<std::uint32_t*>(px + y * b->getStride())[x] =
                (static_cast<std::uint32_t>(a * 255) << 24) | c;
        }
    return b;
}

} // namespace demoapp
