// The sprite picture transform: sizes and placement of the turned picture,
// quarter turns as exact copies, transparency outside the picture, buffer
// reuse while animating, and the inputs that must render nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfxTestKit.h"
#include "mTransform.h"

namespace gfxTransform_test_unit {

using namespace gfxtest;
using Qor::mTransform;

namespace {

// A bitmap whose pixel (x, y) has a value that names it: 1 + x + 16 y for
// 8-bit; for 16- and 32-bit the same value in the colour bits (opaque).
mBitmap* numbered(mBitmap::pixelFormat f, short w, short h, int plane = -1)
{
    mBitmap* b = filled(f, w, h, 0, plane);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            auto* p = static_cast<unsigned char*>(b->getData()) + y * b->getStride() + x * int(f);
            std::uint32_t v = 1 + x + 16 * y;
            if (f == mBitmap::pf8Bit)
                *p = static_cast<unsigned char>(v);
            else if (f == mBitmap::pf16Bit)
                *reinterpret_cast<std::uint16_t*>(p) = static_cast<std::uint16_t>(v);
            else
                *reinterpret_cast<std::uint32_t*>(p) = 0xFF000000u | v;
        }
    return b;
}

std::uint32_t named(mBitmap::pixelFormat f, int x, int y)
{
    std::uint32_t v = 1 + x + 16 * y;
    return f == mBitmap::pf32Bit ? (0xFF000000u | v) : v;
}

std::uint32_t transparent(mBitmap::pixelFormat f)
{
    return f == mBitmap::pf16Bit ? 0x8000u : 0u;
}

mRect<short> whole(mBitmap* b)
{
    return mRect<short>(0, 0, b->getSize().width, b->getSize().height);
}

} // namespace

TEST(GfxTransform, FortyFiveDegreesOfTenByTen)
{
    for (auto f : {mBitmap::pf8Bit, mBitmap::pf16Bit, mBitmap::pf32Bit}) {
        SCOPED_TRACE(int(f));
        Hold src(numbered(f, 10, 10));
        mTransform t(src, whole(src), mPoint<double>(1, 1), 45, 1);
        ASSERT_NE(t.getResult(), nullptr);
        EXPECT_EQ(t.getResultSize(), mSize<short>(13, 14));
        EXPECT_EQ(t.getExtent(), mRect<short>(-6, -7, 13, 14));
        EXPECT_EQ(t.getOriginOffset(), mPoint<short>(-1, -2));
        mBitmap* r = t.getResult();
        EXPECT_EQ(r->getSize(), mSize<short>(13, 14));
        EXPECT_EQ(r->getStride(), 13 * int(f));
        for (auto [x, y] : {std::pair{0, 0}, {12, 0}, {0, 13}, {12, 13}})
            EXPECT_EQ(px(r, x, y), transparent(f)) << x << "," << y;
        // The centre of the result (u = 0, v = 0) is the source's centre.
        EXPECT_EQ(px(r, 6, 7), named(f, 5, 5));
        if (f == mBitmap::pf8Bit) {
            EXPECT_EQ(plane(r, 6, 7), 255);
            EXPECT_EQ(plane(r, 0, 0), 0);
        } else if (f == mBitmap::pf32Bit) {
            EXPECT_TRUE(r->isAlphaInUse());
        } else {
            EXPECT_EQ(r->getAlphaMap(), nullptr);
        }
    }
}

TEST(GfxTransform, QuarterTurnsCopyExactly)
{
    struct Case {
        double angle;
        mSize<short> size;
        // Result (i row, j column) -> source (x, y) for a 100 x 50 source.
        int (*sx)(int i, int j);
        int (*sy)(int i, int j);
    };
    Case cases[] = {
        {90, {50, 100}, [](int i, int) { return i; }, [](int, int j) { return 49 - j; }},
        {180, {100, 50}, [](int, int j) { return 99 - j; }, [](int i, int) { return 49 - i; }},
        {270, {50, 100}, [](int i, int) { return 99 - i; }, [](int, int j) { return j; }},
        {-90, {50, 100}, [](int i, int) { return 99 - i; }, [](int, int j) { return j; }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.angle);
        Hold src(numbered(mBitmap::pf32Bit, 100, 50));
        mTransform t(src, whole(src), mPoint<double>(1, 1), c.angle, 1);
        mBitmap* r = t.getResult();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->getSize(), c.size);
        EXPECT_EQ(t.getExtent(), mRect<short>(-c.size.width / 2, -c.size.height / 2, c.size.width, c.size.height));
        for (int i = 0; i < c.size.height; i += 7)
            for (int j = 0; j < c.size.width; j += 3)
                ASSERT_EQ(px(r, j, i), named(mBitmap::pf32Bit, c.sx(i, j), c.sy(i, j))) << i << "," << j;
    }
}

TEST(GfxTransform, EightBitQuarterTurnIsOpaqueEverywhere)
{
    Hold src(numbered(mBitmap::pf8Bit, 6, 4));
    mTransform t(src, mRect<short>(1, 1, 4, 2), mPoint<double>(1, 1), 90, 2);
    mBitmap* r = t.getResult();
    ASSERT_EQ(r->getSize(), mSize<short>(2, 4));
    // First row: the rectangle's left column read from bottom to top.
    EXPECT_EQ(px(r, 0, 0), named(mBitmap::pf8Bit, 1, 2));
    EXPECT_EQ(px(r, 1, 0), named(mBitmap::pf8Bit, 1, 1));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(plane(r, x, y), 255);
}

TEST(GfxTransform, ScaledQuarterTurnTakesTheGeneralPath)
{
    Hold src(numbered(mBitmap::pf16Bit, 10, 10));
    mTransform t(src, whole(src), mPoint<double>(2, 2), 90, 1);
    // The quarter-turn path would centre the grid at (-10, -10).
    EXPECT_EQ(t.getExtent(), mRect<short>(-9, -10, 20, 20));
    mBitmap* r = t.getResult();
    // Doubled and turned: result (u, v) = (3, 1) and (4, 1) sample source
    // (5, 4); two rows further down, one source column to the right.
    EXPECT_EQ(px(r, 9 + 3, 10 + 1), named(mBitmap::pf16Bit, 5, 4));
    EXPECT_EQ(px(r, 9 + 4, 10 + 1), named(mBitmap::pf16Bit, 5, 4));
    EXPECT_EQ(px(r, 9 + 3, 10 + 3), named(mBitmap::pf16Bit, 6, 4));
}

TEST(GfxTransform, WindowTypeTakesTheScaledRectangleSize)
{
    Hold src(numbered(mBitmap::pf32Bit, 20, 8));
    mTransform t(src, whole(src), mPoint<double>(2, 1), 0, 3);
    EXPECT_EQ(t.getResultSize(), mSize<short>(38, 7));
    mTransform half(src, mRect<short>(0, 0, 10, 8), mPoint<double>(1, 1), 0, 3);
    // The window shows the left half of the bitmap, sampled about the
    // bitmap's centre.
    EXPECT_EQ(half.getExtent(), mRect<short>(-10, -4, 9, 7));
    EXPECT_EQ(px(half.getResult(), 0, 0), named(mBitmap::pf32Bit, 0, 0));
}

TEST(GfxTransform, SixteenBitPlaneFollowsThePicture)
{
    Hold src(numbered(mBitmap::pf16Bit, 10, 10, 200));
    mTransform t(src, whole(src), mPoint<double>(1, 1), 45, 1);
    mBitmap* r = t.getResult();
    ASSERT_NE(r->getAlphaMap(), nullptr);
    EXPECT_EQ(r->getAlphaMap()->getSize(), mSize<short>(13, 14));
    EXPECT_EQ(plane(r, 6, 7), 200);
    EXPECT_EQ(plane(r, 0, 0), 0);
}

TEST(GfxTransform, OpaqueThirtyTwoBitSourceKeepsItsCornersTransparent)
{
    // A 32-bit source without alpha: its A bytes mean nothing, yet the
    // corners of the turned picture must not show as black.
    Hold src(filled(mBitmap::pf32Bit, 10, 10, 0x00123456u));
    mTransform t(src, whole(src), mPoint<double>(1, 1), 30, 1);
    mBitmap* r = t.getResult();
    EXPECT_TRUE(r->isAlphaInUse());
    EXPECT_EQ(px(r, 0, 0), 0u);
    EXPECT_EQ(px(r, r->getSize().width / 2, r->getSize().height / 2), 0xFF123456u);
}

TEST(GfxTransform, AnimatingTheAngleAllocatesOnce)
{
    Hold src(numbered(mBitmap::pf16Bit, 30, 20));
    mTransform t(src, whole(src), mPoint<double>(1, 1), 0, 1);
    mBitmap* first = t.getResult();
    void* storage = first->getData();
    std::int64_t length = t.getBufferLength();
    EXPECT_GE(length, (54 * 54 + 1) / 2);
    for (int a = 1; a < 360; a++) {
        t.setScaleRotation(mPoint<double>(1, 1), a, 0);
        ASSERT_EQ(t.getResult(), first) << a;
        ASSERT_EQ(t.getResult()->getData(), storage) << a;
    }
    EXPECT_EQ(t.getBufferLength(), length);
    EXPECT_EQ(t.getType(), 1);
}

TEST(GfxTransform, ChangedSourcePixelsRenderIntoTheSameBuffer)
{
    Hold src(filled(mBitmap::pf32Bit, 8, 8, 0xFF0000FFu));
    mTransform t(src, whole(src), mPoint<double>(1, 1), 10, 1);
    void* storage = t.getResult()->getData();
    src->fill(Qor::mColorSpec(0xFF00FF00u), whole(src));
    t.recalc();
    EXPECT_EQ(t.getResult()->getData(), storage);
    mSize<short> s = t.getResultSize();
    EXPECT_EQ(px(t.getResult(), s.width / 2, s.height / 2), 0xFF00FF00u);
}

TEST(GfxTransform, SourceRectanglePastTheBitmapReadsNothingOutside)
{
    Hold src(numbered(mBitmap::pf8Bit, 4, 4));
    for (double angle : {0.0, 90.0, 33.0}) {
        mTransform t(src, mRect<short>(2, 2, 6, 6), mPoint<double>(1, 1), angle, 1);
        mBitmap* r = t.getResult();
        ASSERT_NE(r, nullptr);
        int seen = 0;
        for (int y = 0; y < r->getSize().height; y++)
            for (int x = 0; x < r->getSize().width; x++)
                seen += plane(r, x, y) == 255;
        // Only the 2 x 2 pixels the bitmap has; nearest-neighbour turning may
        // take a pixel more than once.
        if (angle == 33.0) {
            EXPECT_GE(seen, 2);
            EXPECT_LE(seen, 8);
        } else {
            EXPECT_EQ(seen, 4) << angle;
        }
    }
}

TEST(GfxTransform, UnrenderableInputsLeaveNothingToDraw)
{
    double inf = std::numeric_limits<double>::infinity();
    double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        mPoint<double> scale;
        double angle;
        int type;
    };
    Case cases[] = {
        {"zero x scale", {0, 1}, 10, 1},
        {"zero y scale", {1, 0}, 0, 2},
        {"nan scale", {nan, 1}, 0, 1},
        {"infinite scale", {inf, inf}, 0, 1},
        {"nan angle", {1, 1}, nan, 1},
        {"infinite angle", {1, 1}, -inf, 2},
        {"result past 16 bits", {5000, 5000}, 0, 1},
        {"result past 16 bits after turning", {1, 1e5}, 45, 2},
        {"row past the stride", {2000, 1}, 0, 3},
        {"window of negative width", {-2, 1}, 0, 3},
    };
    Hold src(numbered(mBitmap::pf32Bit, 10, 10));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        mTransform t(src, whole(src), c.scale, c.angle, c.type);
        EXPECT_EQ(t.getResult(), nullptr);
        EXPECT_EQ(t.getResultSize(), mSize<short>(0, 0));
        // Back to a sound scale and angle: the picture comes back.
        t.setScaleRotation(mPoint<double>(1, 1), 45, 1);
        ASSERT_NE(t.getResult(), nullptr);
        EXPECT_EQ(t.getResultSize(), mSize<short>(13, 14));
    }
}

TEST(GfxTransform, NewSourceWithoutRectangleKeepsThePreviousPicture)
{
    Hold src(numbered(mBitmap::pf16Bit, 10, 10));
    mTransform t(src, whole(src), mPoint<double>(1, 1), 45, 1);
    t.setSource(src, mRect<short>(0, 0, 0, 5));
    ASSERT_NE(t.getResult(), nullptr);
    EXPECT_EQ(t.getResultSize(), mSize<short>(13, 14));
    EXPECT_EQ(src->getRefCount(), 2);
}

} // namespace gfxTransform_test_unit
