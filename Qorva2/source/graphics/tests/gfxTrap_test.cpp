// Mapping a bitmap onto a trapezoid and rescaling it: the stretch of a
// rectangle in both qualities, the rows a narrower edge takes, transparency,
// the degenerate and oversized trapezoids, the clipped copy, and the
// filtered rescaler's kernels, mirroring and alpha.
#include <gtest/gtest.h>

#include <climits>

#include "gfxTestKit.h"
#include "mError.h"

namespace gfxTrap_test_unit {

using namespace gfxtest;
using Qor::mTrap;

namespace {

mTrap trap(int top, int bottom, int tl, int tr, int bl, int br)
{
    mTrap t;
    t.top = top;
    t.bottom = bottom;
    t.topLeft = tl;
    t.topRight = tr;
    t.bottomLeft = bl;
    t.bottomRight = br;
    return t;
}

// 32-bit opaque source whose pixel (x, y) is red x * 8, green y * 8: both
// survive the narrowing to 5 bits exactly.
mBitmap* grid(short w, short h)
{
    mBitmap* b = filled(mBitmap::pf32Bit, w, h, 0, 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(b->getData()) + y * b->getStride())[x] =
                0xFF000000u | std::uint32_t(x * 8) << 16 | std::uint32_t(y * 8) << 8;
    return b;
}

std::uint16_t gridWord(int x, int y)
{
    return static_cast<std::uint16_t>(x << 10 | y << 5);
}

bool isTransparentDot(mBitmap* b)
{
    return b->getPixelFormat() == mBitmap::pf16Bit && b->getSize() == mSize<short>(1, 1) && px(b, 0, 0) == 0x8000u &&
           b->getAlphaMap() == nullptr;
}

} // namespace

TEST(GfxTrap, RectangleOfTwiceTheWidthDoublesEveryColumn)
{
    Hold src(grid(10, 10));
    for (std::uint32_t quality : {0u, 1u}) {
        SCOPED_TRACE(quality);
        Hold out(mBitmap::create(*src, trap(0, 10, 0, 20, 0, 20), quality));
        ASSERT_EQ(out->getPixelFormat(), mBitmap::pf16Bit);
        ASSERT_EQ(out->getSize(), mSize<short>(20, 10));
        ASSERT_NE(out->getAlphaMap(), nullptr);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 20; x++) {
                ASSERT_EQ(px(out, x, y), gridWord(x / 2, y)) << x << "," << y;
                ASSERT_EQ(plane(out, x, y), 255) << x << "," << y;
            }
    }
}

TEST(GfxTrap, NarrowerTopTakesMoreSourceRowsPerRow)
{
    // Wt = 20, Wb = 10, Ht = 10, Hs = 30: the bottom row takes 4 source rows
    // (4/3 x Hs/Ht), each row 2/9 fewer than the one below, the top row 2.
    Hold src(grid(4, 30));
    Hold out(mBitmap::create(*src, trap(0, 10, 0, 20, 5, 15), 1));
    ASSERT_EQ(out->getSize(), mSize<short>(20, 10));
    // Nearest rows from the bottom: ceil(0), ceil(4), ceil(7.78), ceil(11.33).
    int expected[] = {29, 25, 21, 17};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(px(out, 10, 9 - i) >> 5 & 31, std::uint32_t(expected[i])) << i;
    // The bottom row spans columns 5 to 14 only.
    EXPECT_EQ(plane(out, 4, 9), 0);
    EXPECT_EQ(plane(out, 5, 9), 255);
    EXPECT_EQ(plane(out, 14, 9), 255);
    EXPECT_EQ(plane(out, 15, 9), 0);
}

TEST(GfxTrap, TransparentSixteenBitPixelsGiveAlphaZero)
{
    Hold src(filled(mBitmap::pf16Bit, 4, 4, 0x7C00));
    static_cast<std::uint16_t*>(src->getData())[0] = 0x8000 | 0x03E0;
    for (std::uint32_t quality : {0u, 1u}) {
        SCOPED_TRACE(quality);
        Hold out(mBitmap::create(*src, trap(0, 4, 0, 4, 0, 4), quality));
        EXPECT_EQ(plane(out, 0, 0), 0);
        EXPECT_EQ(plane(out, 1, 0), 255);
        EXPECT_EQ(plane(out, 0, 1), 255);
    }
}

TEST(GfxTrap, RectanglesOfQualityTwoAreRescaledInstead)
{
    // The rescaler gives a source without alpha a result without a plane;
    // the trapezoid mapper always makes one.
    Hold src(filled(mBitmap::pf16Bit, 4, 4, 0x1234));
    Hold mapped(mBitmap::create(*src, trap(0, 8, 0, 8, 0, 8), 1));
    Hold rescaled(mBitmap::create(*src, trap(0, 8, 0, 8, 0, 8), 2));
    EXPECT_NE(mapped->getAlphaMap(), nullptr);
    EXPECT_EQ(rescaled->getAlphaMap(), nullptr);
    EXPECT_EQ(rescaled->getSize(), mSize<short>(8, 8));
}

TEST(GfxTrap, NothingToMapGivesTheTransparentDot)
{
    Hold src(grid(4, 4));
    Hold empty(filled(mBitmap::pf16Bit, 0, 3, 0));
    struct Case {
        char const* name;
        mBitmap* source;
        mTrap t;
    };
    Case cases[] = {
        {"zero height", src, trap(5, 5, 0, 10, 0, 10)},
        {"zero width", src, trap(0, 5, 3, 3, 3, 3)},
        {"no top edge", src, trap(0, 5, 4, 4, 0, 10)},
        {"inverted top edge", src, trap(0, 5, 10, 0, 0, 10)},
        {"source without pixels", empty, trap(0, 5, 0, 10, 0, 10)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t quality : {0u, 1u}) {
            Hold out(mBitmap::create(*c.source, c.t, quality));
            EXPECT_TRUE(isTransparentDot(out));
        }
    }
}

TEST(GfxTrap, SizesPastSixteenBitsAreRefused)
{
    Hold src(grid(4, 4));
    mTrap cases[] = {
        trap(0, 5, INT_MIN, INT_MAX, 0, 10), // the width overflows 32 bits
        trap(0, 5, 0, 40000, 0, 40000),      trap(INT_MIN, INT_MAX, 0, 10, 0, 10),
        trap(10, 0, 0, 10, 0, 10), // bottom above top
        trap(0, 40000, 0, 10, 0, 10),
    };
    for (auto const& t : cases)
        for (std::uint32_t quality : {0u, 1u, 2u}) {
            try {
                Hold out(mBitmap::create(*src, t, quality));
                ADD_FAILURE() << "made a " << out->getSize().width << " x " << out->getSize().height;
            } catch (Qor::mError const& e) {
                EXPECT_STREQ(e.getMessage(), "Invalid bitmap size");
            }
        }
}

TEST(GfxTrap, CopyTrapStaysInsideTheDestination)
{
    Hold src(grid(8, 8));
    struct Case {
        char const* name;
        mTrap t;
        int written[2]; // pixels given alpha 255, averaged and fast; -1: any
    };
    int const big = INT_MAX / 2, small = INT_MIN / 2;
    Case cases[] = {
        {"inside", trap(2, 6, 2, 6, 2, 6), {16, 16}},
        {"past every edge", trap(-5, 15, -5, 15, -5, 15), {100, 100}},
        // Averaging steps each column 1e-5 past the last: far from its left
        // edge the spans have left the source.
        {"far outside", trap(small, big, small, big, small, big), {-1, 100}},
        {"below", trap(20, 30, 0, 10, 0, 10), {0, 0}},
    };
    for (auto const& c : cases)
        for (std::uint32_t flags : {0u, 1u}) {
            SCOPED_TRACE(c.name);
            Hold dst(filled(mBitmap::pf16Bit, 10, 10, 0, 0));
            dst->copyTrap(*src, c.t, flags);
            int seen = 0;
            for (int y = 0; y < 10; y++)
                for (int x = 0; x < 10; x++)
                    seen += plane(dst, x, y) == 255;
            if (c.written[flags] >= 0) {
                EXPECT_EQ(seen, c.written[flags]) << flags;
            }
        }
    // Only a 16-bit destination with a plane takes it.
    Hold noPlane(filled(mBitmap::pf16Bit, 10, 10, 0x1111));
    noPlane->copyTrap(*src, trap(0, 10, 0, 10, 0, 10), 1);
    EXPECT_EQ(px(noPlane, 5, 5), 0x1111u);
}

// ---- filtered rescaling ---------------------------------------------------------

TEST(GfxRescale, BoxHalvingMirrorsTheLeftEdge)
{
    // Reds p, q, r, s = 0, 80, 160, 240: column 0 = (p + q) / 2, column 1 =
    // (q + r) / 2.
    Hold src(filled(mBitmap::pf32Bit, 4, 1, 0));
    auto* row = static_cast<std::uint32_t*>(src->getData());
    for (int x = 0; x < 4; x++)
        row[x] = 0xFF000000u | std::uint32_t(x * 80) << 16;
    Hold out(mBitmap::create(*src, mRect<short>(0, 0, 2, 1), 2));
    EXPECT_EQ(px(out, 0, 0), std::uint32_t(40 >> 3) << 10);
    EXPECT_EQ(px(out, 1, 0), std::uint32_t(120 >> 3) << 10);
}

TEST(GfxRescale, TriangleDoublingInterpolatesAndMirrorsTheRightEdge)
{
    Hold src(filled(mBitmap::pf32Bit, 2, 1, 0));
    static_cast<std::uint32_t*>(src->getData())[1] = 0xFFA00000u; // red 160
    Hold out(mBitmap::create(*src, mRect<short>(0, 0, 4, 1), 3));
    std::uint32_t reds[] = {0, 80, 160, 160};
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(px(out, x, 0), (reds[x] >> 3) << 10) << x;
}

TEST(GfxRescale, AlphaCarriesOverOnlyWithTheSource)
{
    Hold planed(filled(mBitmap::pf16Bit, 2, 1, 0x7FFF, 0));
    setPlane(planed, 1, 0, 200);
    Hold a(mBitmap::create(*planed, mRect<short>(0, 0, 4, 1), 3));
    ASSERT_NE(a->getAlphaMap(), nullptr);
    EXPECT_EQ(plane(a, 0, 0), 0);
    EXPECT_EQ(plane(a, 1, 0), 100);
    EXPECT_EQ(plane(a, 2, 0), 200);
    // White 16-bit reads 248 and writes back 31.
    EXPECT_EQ(px(a, 3, 0), 0x7FFFu);

    Hold opaque(filled(mBitmap::pf32Bit, 2, 2, 0x00FFFFFFu));
    Hold b(mBitmap::create(*opaque, mRect<short>(0, 0, 3, 3), 4));
    EXPECT_EQ(b->getAlphaMap(), nullptr);
    // A 32-bit source's A bytes, even in use, are no alpha plane: the
    // result is opaque and its colour is the source's.
    Hold withAlpha(filled(mBitmap::pf32Bit, 2, 2, 0x80FFFFFFu, 1));
    Hold c(mBitmap::create(*withAlpha, mRect<short>(0, 0, 2, 2), 2));
    EXPECT_EQ(c->getAlphaMap(), nullptr);
    EXPECT_EQ(px(c, 1, 1), 0x7FFFu);
}

TEST(GfxRescale, SupportWiderThanTheSourceStaysInside)
{
    // Every kernel, enlarging and shrinking a source of one and two pixels:
    // the mirrored contributors must stay on the source's black pixels.
    for (short side : {1, 2})
        for (std::uint32_t quality = 2; quality <= 9; quality++)
            for (short to : {1, 7}) {
                Hold src(filled(mBitmap::pf32Bit, side, side, 0xFF000000u, 1));
                Hold out(mBitmap::create(*src, mRect<short>(0, 0, to, to), quality));
                for (int y = 0; y < to; y++)
                    for (int x = 0; x < to; x++)
                        ASSERT_EQ(px(out, x, y), 0u) << side << " q" << quality << " " << to;
            }
}

TEST(GfxRescale, EmptyRectangleOrSourceGivesTheTransparentDot)
{
    Hold src(grid(4, 4));
    Hold none(filled(mBitmap::pf32Bit, 3, 0, 0));
    for (std::uint32_t quality : {2u, 5u}) {
        Hold a(mBitmap::create(*src, mRect<short>(0, 0, 0, 4), quality));
        Hold b(mBitmap::create(*src, mRect<short>(0, 0, 4, -1), quality));
        Hold c(mBitmap::create(*none, mRect<short>(0, 0, 4, 4), quality));
        EXPECT_TRUE(isTransparentDot(a));
        EXPECT_TRUE(isTransparentDot(b));
        EXPECT_TRUE(isTransparentDot(c));
    }
}

} // namespace gfxTrap_test_unit
