// The image transforms on arbitrary sources and parameters: trapezoids and
// the clipped trapezoid copy, rescaling of every quality, shear rotation,
// the sprite picture transform and colour transforms, with sizes of 0,
// negative or past 16 bits and any scale, angle, type or quality (non-finite
// ones included). Nothing may read or write outside a bitmap or a plane.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzzInput.h"
#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mBmXForm.h"
#include "mError.h"
#include "mPal8.h"
#include "mStream.h"
#include "mTransform.h"

using namespace Qor;

namespace {

struct Input : gfxfuzz::byteReader {
    std::int32_t int32() { return static_cast<std::int32_t>(word()); }
    double number()
    {
        // Mostly small readable values, sometimes any bit pattern at all.
        std::uint8_t kind = byte();
        if (kind < 200)
            return static_cast<std::int16_t>(word() & 0xFFFF) / 64.0;
        std::uint64_t bits = std::uint64_t(word()) << 32 | word();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
};

// Finite parameters whose results would be huge but still allowed are
// skipped: the harness's memory is bounded, the code's is not.
bool tooBig(double side)
{
    return std::isfinite(side) && std::fabs(side) > 2048 && std::fabs(side) < 70000;
}

mBitmap* source(Input& in)
{
    static mBitmap::pixelFormat const formats[] = {mBitmap::pf8Bit, mBitmap::pf16Bit, mBitmap::pf32Bit};
    mBitmap::pixelFormat f = formats[in.byte() % 3];
    short w = in.byte() % 40, h = in.byte() % 40;
    bool planed = in.byte() & 1;
    mAlphaMap* plane = planed ? new mAlphaMap(mSize<short>(w, h), nullptr) : nullptr;
    mPal8* pal = nullptr;
    if (f == mBitmap::pf8Bit && (in.byte() & 1)) {
        std::vector<std::uint32_t> colours(256);
        for (auto& c : colours)
            c = in.word();
        pal = mPal8::create(colours.data(), false);
    }
    mBitmap* b = mBitmap::create(mSize<short>(w, h), f, pal, nullptr, plane);
    if (plane) {
        for (std::size_t i = 0; i < plane->getDataLength(); i++)
            plane->getData()[i] = in.byte();
        plane->release();
    }
    b->setAlphaInUse(in.byte() & 1);
    auto* px = static_cast<unsigned char*>(b->getData());
    for (std::size_t i = 0; px && i < std::size_t(b->getStride()) * h; i++)
        px[i] = in.byte();
    return b;
}

void drop(mBitmap* b)
{
    if (b)
        b->release();
}

void trapezoids(mBitmap& src, Input& in)
{
    mTrap t;
    t.top = in.int32() % 5000;
    t.bottom = in.byte() & 1 ? in.int32() : t.top + in.byte();
    t.topLeft = in.int32() % 5000;
    t.topRight = in.byte() & 1 ? in.int32() : t.topLeft + in.byte();
    t.bottomLeft = in.byte() & 1 ? in.int32() : t.topLeft + static_cast<std::int8_t>(in.byte());
    t.bottomRight = in.byte() & 1 ? in.int32() : t.bottomLeft + in.byte();
    std::uint32_t quality = in.byte() % 12;
    double width = double(std::max(t.topRight, t.bottomRight)) - std::min(t.topLeft, t.bottomLeft);
    double height = double(t.bottom) - t.top;
    if (!tooBig(width) && !tooBig(height)) {
        try {
            drop(mBitmap::create(src, t, quality));
        } catch (mError const&) {
            // A refused input is what the target expects; only a crash is a finding
        }
    }
    mAlphaMap* plane = new mAlphaMap(mSize<short>(64, 48), nullptr);
    mBitmap* dst = mBitmap::create(mSize<short>(64, 48), mBitmap::pf16Bit, nullptr, nullptr, plane);
    plane->release();
    dst->copyTrap(src, t, in.byte() % 3);
    dst->release();
}

void rescale(mBitmap& src, Input& in)
{
    mRect<short> r(static_cast<short>(in.word()), static_cast<short>(in.word()),
                   static_cast<short>(in.byte() & 1 ? in.word() : in.byte()),
                   static_cast<short>(in.byte() & 1 ? in.word() : in.byte()));
    if (tooBig(r.width) || tooBig(r.height))
        return;
    try {
        drop(mBitmap::create(src, r, in.word() % 16));
    } catch (mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
}

void rotation(mBitmap& src, Input& in)
{
    mPoint<double> scale(in.number(), in.number());
    double angle = in.number();
    std::uint32_t type = in.word();
    double side = (src.getSize().width + src.getSize().height + 4) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (tooBig(side))
        return;
    drop(mBitmap::create(src, scale, angle, type));
}

void spriteTransform(mBitmap& src, Input& in)
{
    mRect<short> r(static_cast<short>(in.byte() % 50) - 5, static_cast<short>(in.byte() % 50) - 5,
                   static_cast<short>(in.byte() % 50) - 5, static_cast<short>(in.byte() % 50) - 5);
    std::unique_ptr<mTransform> t;
    for (int step = 0; step < 3; step++) {
        mPoint<double> scale(in.number(), in.number());
        double angle = in.number();
        auto type = static_cast<mTransform::transformType>(in.word() % 6);
        double side = (std::abs(r.width) + std::abs(r.height) + 4) * std::max(std::fabs(scale.x), std::fabs(scale.y));
        if (tooBig(side))
            continue;
        if (!t)
            t = std::make_unique<mTransform>(&src, r, scale, angle, type);
        else
            t->setScaleRotation(scale, angle, type);
    }
}

void colourTransform(mBitmap& src, Input& in)
{
    std::vector<unsigned char> bytes;
    for (int i = in.byte() % 200; i > 0; i--)
        bytes.push_back(in.byte());
    if (bytes.size() >= 12 && (in.byte() & 1)) {
        std::memcpy(&bytes[4], "tXfT", 4);
        bytes[8] = 1;
        bytes[9] = bytes[10] = bytes[11] = 0;
    }
    mIMemFile stream(bytes.data(), bytes.size(), false);
    std::unique_ptr<mBmXForm> x(mBmXForm::create(stream));
    mBitmap::doXForm(&src, x.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{{data, size}};
    mBitmap* src = source(in);
    switch (in.byte() % 5) {
    case 0:
        trapezoids(*src, in);
        break;
    case 1:
        rescale(*src, in);
        break;
    case 2:
        rotation(*src, in);
        break;
    case 3:
        spriteTransform(*src, in);
        break;
    default:
        colourTransform(*src, in);
        break;
    }
    src->release();
    return 0;
}
