// Turned copies of bitmaps: quarter turns as exact copies, the sizes and
// soft edges of the three shears, angle reduction, scaling before and after,
// the hand-over to the sprite transform, and the inputs that give null.
#include <gtest/gtest.h>

#include <limits>

#include "gfxTestKit.h"

namespace gfxRotate_test_unit {

using namespace gfxtest;

namespace {

// Selects the turn by three shears. The low bits choose the scaling: in the cases below 1 scales
// before the turn, 2 after it, and 3 not at all.
constexpr std::uint32_t kShear = 0x80000000u;

// With the defaults a test that passes just an angle sees the turn alone, unscaled. The caller
// owns the result and must release it, which Hold does at the end of its scope.
mBitmap* turned(mBitmap* b, double angle, std::uint32_t type = kShear, mPoint<double> scale = mPoint<double>(1, 1))
{
    return mBitmap::create(*b, scale, angle, type);
}

} // namespace

TEST(GfxRotate, NinetyDegreesIsAnExactQuarterTurn)
{
    // A 3 x 2 16-bit source with one marked pixel at (0, 0); full white
    // widens to 255 and narrows back to 31.
    Hold src(filled(mBitmap::pf16Bit, 3, 2, 0x0000));
    static_cast<std::uint16_t*>(src->getData())[0] = 0x7FFF;
    Hold r(turned(src, 90));
    ASSERT_NE(r.b, nullptr);
    ASSERT_EQ(r->getSize(), mSize<short>(2, 3));
    EXPECT_EQ(r->getPixelFormat(), mBitmap::pf16Bit);
    EXPECT_EQ(px(r, 0, 2), 0x7FFFu); // (0, W - 1): counter-clockwise
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 2; x++) {
            // The source had no alpha plane but the result has one, and an exact turn leaves no
            // soft edge in it.
            EXPECT_EQ(plane(r, x, y), 255);
            if (x != 0 || y != 2) {
                EXPECT_EQ(px(r, x, y), 0u);
            }
        }
}

TEST(GfxRotate, QuarterTurnsMoveTheCorner)
{
    struct Case {
        double angle;
        mSize<short> size;
        int x, y; // where source pixel (0, 0) of a 4 x 3 source lands
    };
    // Angles are reduced first: -90 acts as 270, 450 is 360 + 90, and 134 is 90 + 44. A quarter
    // turn sends (x, y) to (y, W - 1 - x), so (0, 0) of the 4 x 3 source lands on (0, 3).
    Case cases[] = {{90, {3, 4}, 0, 3},  {180, {4, 3}, 3, 2}, {270, {3, 4}, 2, 0},
                    {-90, {3, 4}, 2, 0}, {450, {3, 4}, 0, 3}, {134, {3, 4}, 0, 3}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.angle);
        Hold src(filled(mBitmap::pf32Bit, 4, 3, 0xFF000000u, 1));
        static_cast<std::uint32_t*>(src->getData())[0] = 0xFFFFFFFFu;
        Hold r(turned(src, c.angle));
        ASSERT_NE(r.b, nullptr);
        if (c.angle == 134) {
            // 44 degrees more by shears: larger, the corner somewhere else.
            EXPECT_GT(r->getSize().width, 3);
            continue;
        }
        ASSERT_EQ(r->getSize(), c.size);
        // The source is 32-bit, yet white reads back as the 16-bit value: the turned copy comes
        // out as 16-bit.
        EXPECT_EQ(px(r, c.x, c.y), 0x7FFFu);
    }
}

TEST(GfxRotate, NearlyFullTurnIsAnUnturnedCopy)
{
    Hold src(filled(mBitmap::pf32Bit, 5, 4, 0xFF102030u, 1));
    // The remaining 0.05 degrees count as no turn, so the format stays 32-bit, and the caller
    // still gets a bitmap of its own.
    Hold r(turned(src, 360.05));
    ASSERT_NE(r.b, nullptr);
    EXPECT_NE(r.b, src.b);
    EXPECT_EQ(r->getPixelFormat(), mBitmap::pf32Bit);
    EXPECT_EQ(r->getSize(), mSize<short>(5, 4));
    EXPECT_EQ(px(r, 2, 2), 0xFF102030u);
}

TEST(GfxRotate, ThirtyDegreesOfAnOpaqueSquare)
{
    for (double angle : {30.0, -30.0}) {
        SCOPED_TRACE(angle);
        Hold src(filled(mBitmap::pf16Bit, 10, 10, 0x7C00));
        Hold r(turned(src, angle));
        ASSERT_NE(r.b, nullptr);
        // The box around the turned square measures 10 cos 30 + 10 sin 30 = 13.66, which takes 14
        // pixels.
        ASSERT_EQ(r->getSize(), mSize<short>(14, 14));
        for (auto [x, y] : {std::pair{0, 0}, {13, 0}, {0, 13}, {13, 13}})
            EXPECT_EQ(plane(r, x, y), 0) << x << "," << y;
        EXPECT_EQ(plane(r, 7, 7), 255);
        EXPECT_EQ(px(r, 7, 7), 0x7C00u);
        int partial = 0;
        for (int y = 0; y < 14; y++)
            for (int x = 0; x < 14; x++) {
                int a = plane(r, x, y);
                partial += a > 0 && a < 255;
            }
        EXPECT_GT(partial, 8); // soft edges
    }
}

TEST(GfxRotate, ScalingBeforeAndAfterTheTurn)
{
    Hold src(filled(mBitmap::pf16Bit, 10, 6, 0x03E0));
    struct Case {
        char const* name;
        std::uint32_t type;
        mPoint<double> scale;
        double angle;
        mSize<short> size;
    };
    // The order shows in the sizes. Scaled first, 10 x 6 becomes 20 x 6 and turns into 6 x 20;
    // turned first, it becomes 6 x 10 and widens to 12 x 10.
    Case cases[] = {
        {"doubled before", kShear | 1, {2, 2}, 0, {20, 12}},
        {"doubled before a quarter turn", kShear | 1, {2, 1}, 90, {6, 20}},
        {"doubled after a quarter turn", kShear | 2, {2, 1}, 90, {12, 10}},
        {"within a hundredth: not scaled", kShear | 1, {1.005, 1}, 0, {10, 6}},
        {"no scaling mode", kShear | 3, {2, 2}, 0, {10, 6}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Hold r(turned(src, c.angle, c.type, c.scale));
        ASSERT_NE(r.b, nullptr);
        EXPECT_EQ(r->getSize(), c.size);
    }
}

TEST(GfxRotate, WithoutTheShearFlagTheSpriteTransformTurnsClockwise)
{
    Hold src(filled(mBitmap::pf8Bit, 10, 10, 3, -1, palette({0, 0, 0, 0xFF00FF00u})));
    Hold r(turned(src, 45, 1));
    ASSERT_NE(r.b, nullptr);
    EXPECT_EQ(r->getPixelFormat(), mBitmap::pf8Bit);
    EXPECT_EQ(r->getSize(), mSize<short>(13, 14));
    EXPECT_EQ(r->getRefCount(), 1);
    EXPECT_EQ(plane(r, 0, 0), 0);
    EXPECT_EQ(px(r, 6, 7), 3u);
    // Type 0 is the turn-then-scale mode.
    Hold s(turned(src, 0, 0, mPoint<double>(2, 1)));
    ASSERT_NE(s.b, nullptr);
    // One less than the 20 that the shear path gives when it doubles a width of 10.
    EXPECT_EQ(s->getSize(), mSize<short>(19, 10));
}

TEST(GfxRotate, UnmakeableResultsGiveNull)
{
    double nan = std::numeric_limits<double>::quiet_NaN();
    Hold small(filled(mBitmap::pf16Bit, 10, 10, 0));
    Hold wide(filled(mBitmap::pf16Bit, 32767, 100, 0));
    Hold none(filled(mBitmap::pf16Bit, 0, 10, 0));
    struct Case {
        char const* name;
        mBitmap* source;
        double angle;
        std::uint32_t type;
        mPoint<double> scale;
    };
    // The limit is the largest short, 32767: 10 x 4000 = 40000 and about 11.6 x 5000 = 58000 pass
    // it. The wide source already stands at it, so the first widening goes over, while 10 x 0.01
    // leaves less than one pixel.
    Case cases[] = {
        {"scaled to nothing", small, 10, kShear | 1, {0.01, 1}},
        {"scaled past 16 bits", small, 10, kShear | 1, {4000, 1}},
        {"scaled past 16 bits after", small, 10, kShear | 2, {1, 5000}},
        {"first shear past 16 bits", wide, 10, kShear, {1, 1}},
        {"angle not a number", small, nan, kShear, {1, 1}},
        {"scale not a number", small, 10, kShear | 1, {nan, 1}},
        {"source without pixels", none, 10, kShear, {1, 1}},
        {"transform of zero scale", small, 10, 1, {0, 1}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept as a plain pointer because Hold releases without checking for null.
        mBitmap* r = turned(c.source, c.angle, c.type, c.scale);
        EXPECT_EQ(r, nullptr);
        if (r)
            r->release();
    }
    // A failed call must give back whatever references and locks it took on the source.
    EXPECT_EQ(small->getRefCount(), 1);
    EXPECT_EQ(small->getLockCount(), 0);
}

} // namespace gfxRotate_test_unit
