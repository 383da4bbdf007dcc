// Copy, tile and fill kernels on tiny bitmaps with exact expected pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gfxBlendRows.h"
#include "gfxTestKit.h"
#include "mColor.h"
#include "mError.h"
#include "mRandom.h"

namespace gfxKernels_test_unit {

using namespace gfxtest;
using Qor::mColorSpec;

namespace {

constexpr auto F8 = mBitmap::pf8Bit;
constexpr auto F16 = mBitmap::pf16Bit;
constexpr auto F32 = mBitmap::pf32Bit;

// Source colour (16, 128, 240): 16-bit word 0x0A1E (2, 16, 30), index 7 of
// the source palette (index 6: the same colour with alpha 0). Destination
// colour (200, 100, 40): word 0x6585 (25, 12, 5), index 3 of the
// destination palette. Every blend has negative and positive differences.
constexpr std::uint32_t kSrcRGB = 0x1080F0;
constexpr std::uint32_t kDstRGB = 0xC86428;

mPal8* srcPalette()
{
    return palette({0xFF000000u, 0, 0, 0, 0, 0, 0x001080F0u, 0xFF1080F0u});
}
// 2 = the source colour, 3 = the destination colour, 4 = P(a = 100),
// 5 = Q(a = 100, dA = 200) on 8-bit channels.
mPal8* dstPalette()
{
    return palette({0xFF000000u, 0xFFFFFFFFu, 0xFF1080F0u, 0xFFC86428u, 0xFF806E76u, 0xFF656170u});
}

enum { none = 0, alpha = 1 };

struct Case {
    mBitmap::pixelFormat dst, src;
    int srcKind, dstKind;
    int a, dA;
    std::uint32_t expect;
    int expectPlane;               // 8/16-bit destination plane, -1 without
    std::uint32_t srcOverride = 0; // a raw source pixel instead of the standard one
};

mBitmap* makeSource(Case const& c)
{
    if (c.src == F32) {
        std::uint32_t v = c.srcOverride ? c.srcOverride : (std::uint32_t(c.a) << 24) | kSrcRGB;
        return filled(F32, 1, 1, v, c.srcKind == alpha ? 1 : 0);
    }
    std::uint32_t v = c.src == F16 ? 0x0A1E : 7;
    if (c.srcOverride)
        v = c.srcOverride;
    return filled(c.src, 1, 1, v, c.srcKind == alpha ? c.a : -1, c.src == F8 ? srcPalette() : nullptr);
}

mBitmap* makeDest(Case const& c)
{
    if (c.dst == F32)
        return filled(F32, 1, 1, (std::uint32_t(c.dA) << 24) | kDstRGB, c.dstKind == alpha ? 1 : 0);
    std::uint32_t v = c.dst == F16 ? 0x6585 : 3;
    return filled(c.dst, 1, 1, v, c.dstKind == alpha ? c.dA : -1, c.dst == F8 ? dstPalette() : nullptr);
}

// A w x h fill target in the destination colour: 8/16-bit with a plane of
// that value (none at -1), 32-bit with that A and alpha in use (A 0x44 and
// no alpha at -1). `before` is the pixel as made.
mBitmap* fillTarget(mBitmap::pixelFormat f, int planeOrAlpha, short w, short h, std::uint32_t& before)
{
    if (f == F32) {
        before = (std::uint32_t(planeOrAlpha < 0 ? 0x44 : planeOrAlpha) << 24) | kDstRGB;
        return filled(F32, w, h, before, planeOrAlpha >= 0 ? 1 : 0);
    }
    before = f == F16 ? 0x6585u : 3u;
    return filled(f, w, h, before, planeOrAlpha, f == F8 ? dstPalette() : nullptr);
}

std::string name(Case const& c)
{
    return std::to_string(c.dst) + "<-" + std::to_string(c.src) + " srcAlpha " + std::to_string(c.srcKind) +
           " dstAlpha " + std::to_string(c.dstKind) + " a " + std::to_string(c.a) + " dA " + std::to_string(c.dA);
}

} // namespace

TEST(GfxCopyFrom, EveryKernelOnOnePixel)
{
    std::vector<Case> cases = {
        // 32 <- 32
        {F32, F32, none, alpha, 100, 200, 0xFF1080F0u, -1},
        {F32, F32, none, none, 100, 0x33, 0xFF1080F0u, -1},
        {F32, F32, alpha, alpha, 0, 200, 0xC8C86428u, -1},
        {F32, F32, alpha, alpha, 255, 200, 0xFF1080F0u, -1},
        {F32, F32, alpha, alpha, 100, 0, 0x641080F0u, -1},
        {F32, F32, alpha, alpha, 100, 255, 0xFF806E76u, -1},
        {F32, F32, alpha, alpha, 100, 200, 0xDE656170u, -1},
        {F32, F32, alpha, none, 0, 0x33, 0x33C86428u, -1},
        {F32, F32, alpha, none, 255, 0x33, 0x001080F0u, -1},
        {F32, F32, alpha, none, 100, 0x33, 0x00806E76u, -1},
        // 32 <- 16: the word's colour is (16, 132, 247)
        {F32, F16, none, alpha, 0, 200, 0xFF1084F7u, -1},
        {F32, F16, none, alpha, 0, 200, 0xC8C86428u, -1, 0x8A1E},
        {F32, F16, alpha, alpha, 0, 200, 0xC8C86428u, -1},
        {F32, F16, alpha, alpha, 255, 200, 0xFF1084F7u, -1},
        {F32, F16, alpha, alpha, 100, 0, 0x641084F7u, -1},
        {F32, F16, alpha, alpha, 100, 255, 0xFF807078u, -1},
        {F32, F16, alpha, alpha, 100, 200, 0xDE656373u, -1},
        {F32, F16, alpha, none, 255, 0x33, 0xFF1084F7u, -1},
        {F32, F16, alpha, none, 255, 0x33, 0x001084F7u, -1, 0x8A1E},
        {F32, F16, alpha, none, 100, 0x33, 0x00807078u, -1},
        {F32, F16, alpha, none, 0, 0x33, 0x33C86428u, -1},
        // 32 <- 8
        {F32, F8, none, alpha, 0, 200, 0xFF1080F0u, -1},
        {F32, F8, alpha, alpha, 100, 200, 0x641080F0u, -1},
        {F32, F8, alpha, alpha, 100, 255, 0x641080F0u, -1},
        {F32, F8, alpha, alpha, 0, 200, 0xC8C86428u, -1},
        {F32, F8, alpha, none, 255, 0x33, 0xFF1080F0u, -1},
        {F32, F8, alpha, none, 100, 0x33, 0x00806E76u, -1},
        {F32, F8, alpha, none, 0, 0x33, 0x33C86428u, -1},
        // index 6 is the source colour with alpha 0: without a plane it is
        // drawn opaque; with a plane at 255 it keeps its own alpha
        {F32, F8, none, none, 0, 0x33, 0xFF1080F0u, -1, 6},
        {F32, F8, alpha, none, 255, 0x33, 0x001080F0u, -1, 6},
        // 16 <- 16
        {F16, F16, none, alpha, 0, 200, 0x0A1E, 255},
        {F16, F16, none, alpha, 0, 200, 0x6585, 200, 0x8A1E},
        {F16, F16, none, none, 0, 0, 0x0A1E, -1},
        {F16, F16, alpha, alpha, 0, 200, 0x6585, 200},
        {F16, F16, alpha, alpha, 255, 200, 0x0A1E, 255},
        {F16, F16, alpha, alpha, 100, 0, 0x0A1E, 100},
        {F16, F16, alpha, alpha, 100, 255, 0x41AE, 255},
        {F16, F16, alpha, alpha, 100, 200, 0x316E, 221},
        {F16, F16, alpha, none, 100, 0, 0x41AE, -1},
        {F16, F16, alpha, none, 255, 0, 0x0A1E, -1},
        {F16, F16, alpha, none, 0, 0, 0x6585, -1},
        // 16 <- 8: the new plane rounds the other way (222, not 221)
        {F16, F8, none, alpha, 0, 200, 0x0A1E, 255},
        {F16, F8, none, alpha, 0, 200, 0x6585, 200, 6},
        {F16, F8, alpha, alpha, 100, 200, 0x316E, 222},
        {F16, F8, alpha, alpha, 100, 255, 0x41AE, 255},
        {F16, F8, alpha, none, 100, 0, 0x41AE, -1},
        {F16, F8, alpha, alpha, 0, 200, 0x6585, 200},
        {F16, F8, alpha, alpha, 255, 200, 0x0A1E, 255},
        {F16, F8, alpha, alpha, 100, 0, 0x0A1E, 100},
        {F16, F8, alpha, none, 255, 0, 0x0A1E, -1},
        {F16, F8, alpha, none, 0, 0, 0x6585, -1},
        {F16, F8, none, none, 0, 0, 0x6585, -1, 6},
        // 16 <- 32: blends on 8-bit channels, the destination word widened
        {F16, F32, none, alpha, 0, 200, 0x8A1E, 255},
        {F16, F32, none, alpha, 100, 200, 0x0A1E, 255},
        {F16, F32, alpha, alpha, 0, 200, 0x6585, 200},
        {F16, F32, alpha, alpha, 255, 200, 0x0A1E, 255},
        {F16, F32, alpha, alpha, 100, 0, 0x0A1E, 100},
        {F16, F32, alpha, alpha, 100, 255, 0x41AE, 255},
        {F16, F32, alpha, alpha, 100, 200, 0x358E, 222},
        {F16, F32, alpha, none, 100, 0, 0x41AE, -1},
        {F16, F32, alpha, none, 255, 0, 0x0A1E, -1},
        {F16, F32, alpha, none, 0, 0, 0x6585, -1},
        {F16, F32, none, none, 100, 0, 0x0A1E, -1},
        // 8 <- 32
        {F8, F32, none, alpha, 0, 200, 2, 255},
        {F8, F32, alpha, none, 100, 0, 4, -1},
        {F8, F32, alpha, alpha, 100, 200, 5, 222},
        {F8, F32, alpha, alpha, 100, 255, 4, 255},
        {F8, F32, alpha, alpha, 100, 0, 2, 100},
        {F8, F32, alpha, alpha, 0, 200, 3, 200},
        {F8, F32, alpha, none, 255, 0, 2, -1},
        {F8, F32, alpha, none, 0, 0, 3, -1},
        // a source without alpha is looked up whatever its A byte
        {F8, F32, none, none, 0, 0, 2, -1},
        // 8 <- 16
        {F8, F16, none, none, 0, 0, 2, -1},
        {F8, F16, none, none, 0, 0, 3, -1, 0x8A1E},
        {F8, F16, alpha, none, 100, 0, 4, -1},
        {F8, F16, alpha, alpha, 100, 200, 5, 222},
        {F8, F16, alpha, alpha, 255, 200, 2, 255},
        {F8, F16, none, alpha, 0, 200, 2, 255},
        {F8, F16, alpha, alpha, 0, 200, 3, 200},
        {F8, F16, alpha, alpha, 100, 255, 4, 255},
        {F8, F16, alpha, alpha, 100, 0, 2, 100},
        {F8, F16, alpha, none, 255, 0, 2, -1},
        // 8 <- 8
        {F8, F8, none, alpha, 0, 200, 2, 255},
        {F8, F8, alpha, alpha, 100, 200, 5, 222},
        {F8, F8, alpha, none, 100, 0, 4, -1},
        {F8, F8, alpha, alpha, 0, 200, 3, 200},
        {F8, F8, alpha, alpha, 255, 200, 2, 255},
        {F8, F8, alpha, alpha, 100, 255, 4, 255},
        {F8, F8, alpha, alpha, 100, 0, 2, 100},
        {F8, F8, alpha, none, 255, 0, 2, -1},
        {F8, F8, alpha, none, 0, 0, 3, -1},
        // a transparent palette word is looked up without a source plane
        // (bit 15 ignored) and skipped with one
        {F8, F8, none, none, 0, 0, 2, -1, 6},
        {F8, F8, alpha, alpha, 100, 200, 3, 200, 6},
    };
    for (Case const& c : cases) {
        Hold src(makeSource(c));
        Hold dst(makeDest(c));
        dst->copyFrom(*src, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(1, 1));
        EXPECT_EQ(px(dst, 0, 0), c.expect) << name(c) << std::hex << " got " << px(dst, 0, 0);
        if (c.dst != F32) {
            EXPECT_EQ(plane(dst, 0, 0), c.expectPlane) << name(c);
        }
        EXPECT_EQ(dst->getLockCount(), 0) << name(c);
    }
}

TEST(GfxCopyFrom, ClippingOrder)
{
    // A negative source point moves the destination: source columns 0-14
    // land on destination columns 5-19.
    Hold src(filled(F32, 20, 10, 0));
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++)
            static_cast<std::uint32_t*>(src->getData())[y * 20 + x] = 0x01000000u + x;
    Hold dst(filled(F32, 30, 10, 0xEEEEEEEEu));
    dst->copyFrom(*src, mPoint<short>(-5, 0), mPoint<short>(0, 0), mSize<short>(20, 10));
    for (int x = 0; x < 30; x++) {
        std::uint32_t expect = (x >= 5 && x < 20) ? 0xFF000000u + (x - 5) : 0xEEEEEEEEu;
        EXPECT_EQ(px(dst, x, 3), expect) << x;
    }

    // A negative destination point moves the source the other way; the
    // clip rectangle and the source extent trim the rest.
    Hold d2(filled(F32, 30, 10, 0xEEEEEEEEu));
    d2->setClip(mRect<short>(0, 0, 30, 4));
    d2->copyFrom(*src, mPoint<short>(2, 0), mPoint<short>(-3, 1), mSize<short>(25, 25));
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 30; x++) {
            // destination (x, y) <- source (x + 5, y - 1) for x + 5 < 20, 1 <= y < 4
            std::uint32_t expect = (y >= 1 && y < 4 && x + 5 < 20) ? 0xFF000000u + (x + 5) : 0xEEEEEEEEu;
            ASSERT_EQ(px(d2, x, y), expect) << x << "," << y;
        }

    // Nothing outside the source is read (a wider request than the source).
    Hold d3(filled(F16, 8, 8, 0x1111));
    Hold s3(filled(F16, 2, 2, 0x2222));
    d3->copyFrom(*s3, mPoint<short>(1, 1), mPoint<short>(0, 0), mSize<short>(8, 8));
    EXPECT_EQ(px(d3, 0, 0), 0x2222u);
    EXPECT_EQ(px(d3, 1, 0), 0x1111u);
    EXPECT_EQ(px(d3, 0, 1), 0x1111u);
}

// Every build of the row blend this processor runs (portable, AVX2,
// AVX-512) gives the words of the channel formula, worked out here pixel by
// pixel, for rows of every length around the vector widths, and leaves the
// word after the row alone.
TEST(GfxBlendRows, EveryBuildGivesTheSameWords)
{
    auto channel = [](int d, int s, int a) { return d + ((a * (s - d)) >> 8); };
    auto expected = [&](std::uint16_t d, std::uint16_t s, int a) -> std::uint16_t {
        if (a == 0)
            return d;
        if (a == 255)
            return s;
        int r = channel(d >> 10 & 31, s >> 10 & 31, a), g = channel(d >> 5 & 31, s >> 5 & 31, a);
        int b = channel(d & 31, s & 31, a);
        return static_cast<std::uint16_t>(r << 10 | g << 5 | b);
    };
    std::size_t n = 0;
    Qor::gfx::blend16Build const* builds = Qor::gfx::blend16Builds(n);
    ASSERT_GE(n, 1u);
    int ran = 0;
    std::uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (std::size_t k = 0; k < n; k++) {
        if (!builds[k].usable)
            continue;
        ran++;
        for (int w : {0, 1, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 129, 256}) {
            std::vector<std::uint16_t> src(w), dst(w + 1), want(w + 1);
            std::vector<unsigned char> alpha(w);
            for (int x = 0; x < w; x++) {
                src[x] = static_cast<std::uint16_t>(next()); // bit 15 set or not: it is carried
                dst[x] = static_cast<std::uint16_t>(next()); // bit 15 too: kept only where a = 0
                int pick = static_cast<int>(next() % 6);
                alpha[x] = static_cast<unsigned char>(pick == 0 ? 0 : pick == 1 ? 255 : next() % 256);
                want[x] = expected(dst[x], src[x], alpha[x]);
            }
            dst[w] = want[w] = 0x1234;
            builds[k].row(dst.data(), src.data(), alpha.data(), w);
            EXPECT_EQ(dst, want) << builds[k].name << " width " << w;
        }
    }
    EXPECT_GE(ran, 1);
}

TEST(GfxCopyFrom, TransparentWordsNeverChangeTheDestination)
{
    Hold src(filled(F16, 4, 1, 0x0A1E));
    static_cast<std::uint16_t*>(src->getData())[1] = 0x8A1E;
    static_cast<std::uint16_t*>(src->getData())[2] = 0xFFFF;
    for (auto f : {F8, F16, F32}) {
        Hold dst(filled(f, 4, 1, f == F8 ? 3 : 0x12345678u & (f == F16 ? 0x7FFF : 0xFFFFFFFF), -1,
                        f == F8 ? dstPalette() : nullptr));
        std::uint32_t before = px(dst, 1, 0);
        dst->copyFrom(*src, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(4, 1));
        EXPECT_EQ(px(dst, 1, 0), before) << f;
        EXPECT_EQ(px(dst, 2, 0), before) << f;
        EXPECT_NE(px(dst, 0, 0), before) << f;
    }
}

TEST(GfxCopyFrom, DitheringRestartsPerLineAndAfterSkippedPixels)
{
    // Blends with coverage below 64 are dithered. Each line starts with six
    // random draws, and so does the first pixel after skipped ones.
    Hold src(filled(F16, 3, 2, 0x0A1E, 40));
    setPlane(src, 1, 0, 0);
    Hold dst(filled(F8, 3, 2, 3, -1, dstPalette()));
    Qor::mRandom::setSeed(777);
    dst->copyFrom(*src, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(3, 2));
    unsigned next = Qor::mRandom::nextValue(0);
    Qor::mRandom ref(777);
    for (int i = 0; i < 18; i++) // line 0: 6 + 6 after the skip; line 1: 6
        ref.rand(12);
    EXPECT_EQ(next, ref.rand(0));
    EXPECT_EQ(px(dst, 1, 0), 3u);
}

TEST(GfxCopyPixels, RawCopyAndMismatch)
{
    Hold src(filled(F16, 2, 2, 0xFFFF, 0));
    Hold dst(filled(F16, 3, 3, 0x1234, 77));
    dst->copyPixels(*src, mPoint<short>(0, 0), mPoint<short>(1, 1), mSize<short>(5, 5));
    EXPECT_EQ(px(dst, 0, 0), 0x1234u);
    EXPECT_EQ(px(dst, 1, 1), 0xFFFFu); // transparent words copied as they are
    EXPECT_EQ(px(dst, 2, 2), 0xFFFFu);
    EXPECT_EQ(plane(dst, 1, 1), 77); // planes untouched
    EXPECT_EQ(src->getLockCount(), 0);

    Hold wide(filled(F32, 3, 3, 0x55555555u));
    try {
        wide->copyPixels(*src, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(2, 2));
        FAIL() << "no error";
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Bitmap copy error -- mismatched bitmaps!");
        EXPECT_TRUE(e.isFatal());
        EXPECT_EQ(e.getValue(), 2); // the source's format
    }
    EXPECT_EQ(px(wide, 0, 0), 0x55555555u);
    EXPECT_EQ(wide->getLockCount(), 0);
}

TEST(GfxTileCopy, OffsetRowsAndTrimmedTiles)
{
    Hold tile(filled(F32, 10, 10, 0));
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            static_cast<std::uint32_t*>(tile->getData())[y * 10 + x] = 0xFF000000u | (y << 8) | x;
    Hold dst(filled(F32, 40, 40, 0x11111111u));
    dst->tileCopy(*tile, mRect<short>(5, 6, 25, 25), mPoint<short>(12, 3));
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++) {
            bool in = x >= 5 && x < 30 && y >= 6 && y < 31;
            std::uint32_t expect = in ? 0xFF000000u | (((y - 6 + 3) % 10) << 8) | ((x - 5 + 12) % 10) : 0x11111111u;
            ASSERT_EQ(px(dst, x, y), expect) << x << "," << y;
        }
    EXPECT_TRUE(dst->getClip().isEmpty());

    // The clip trims the rectangle first and shifts the offset with it.
    Hold d2(filled(F32, 40, 40, 0x11111111u));
    d2->setClip(mRect<short>(8, 0, 40, 40));
    d2->tileCopy(*tile, mRect<short>(5, 6, 25, 25), mPoint<short>(12, 3));
    EXPECT_EQ(px(d2, 7, 6), 0x11111111u);
    EXPECT_EQ(px(d2, 8, 6), 0xFF000300u | ((8 - 5 + 12) % 10));
    EXPECT_EQ(d2->getClip(), mRect<short>(8, 0, 40, 40));
}

TEST(GfxFill, EveryFormatCoverageAndPlane)
{
    struct Case {
        mBitmap::pixelFormat f;
        int planeOrAlpha; // 8/16: plane value or -1; 32: destination A (alpha in use when >= 0)
        int g;
        std::uint32_t expect;
        int expectPlane;
    };
    std::vector<Case> cases = {
        {F16, -1, 0, 0x8A1E, -1},
        {F16, -1, 255, 0x0A1E, -1},
        {F16, -1, 100, 0x41AE, -1},
        {F16, 200, 0, 0x8A1E, 0},
        {F16, 200, 255, 0x0A1E, 255},
        {F16, 255, 100, 0x3DAE, 255}, // W where the plane is 255
        {F16, 200, 100, 0x316E, 222}, // Q elsewhere
        {F32, 200, 0, 0x001080F0u, -1},
        {F32, 200, 255, 0xFF1080F0u, -1},
        {F32, 255, 100, 0xFF7F6E75u, -1},
        {F32, 200, 100, 0xDE656170u, -1},
        {F32, -1, 100, 0x00806E76u, -1},
        {F32, -1, 255, 0xFF1080F0u, -1},
        {F32, -1, 0, 0x001080F0u, -1},
        {F8, -1, 255, 2, -1},
        {F8, -1, 0, 2, -1},
        {F8, 200, 255, 2, 255},
        {F8, 200, 0, 2, 0},
        {F8, -1, 100, 4, -1},
        {F8, 255, 100, 5, 255},
        {F8, 200, 100, 5, 222},
    };
    for (Case const& c : cases) {
        std::uint32_t untouched;
        mBitmap* b = fillTarget(c.f, c.planeOrAlpha, 2, 2, untouched);
        Hold h(b);
        b->fill(mColorSpec((std::uint32_t(c.g) << 24) | kSrcRGB), mRect<short>(1, 0, 5, 5));
        std::string n = std::to_string(c.f) + " plane " + std::to_string(c.planeOrAlpha) + " g " + std::to_string(c.g);
        EXPECT_EQ(px(b, 1, 1), c.expect) << n << std::hex << " got " << px(b, 1, 1);
        EXPECT_EQ(plane(b, 1, 1), c.expectPlane) << n;
        EXPECT_EQ(px(b, 0, 1), untouched) << n;
    }
}

TEST(GfxFill, ThroughAMask)
{
    // m = floor(mask x alpha / 256): 200 x 255 gives 199; a mask value of 1
    // with an opaque colour gives 0 and leaves the pixel.
    Qor::mAlphaMap mask(mSize<short>(3, 1), nullptr);
    mask.getData()[0] = 200;
    mask.getData()[1] = 1;
    mask.getData()[2] = 255;
    Hold b(filled(F16, 4, 1, 0x6585));
    b->fill(mColorSpec(0xFF000000u | kSrcRGB), mask, mPoint<short>(0, 0), mPoint<short>(1, 0), mSize<short>(10, 1));
    EXPECT_EQ(px(b, 0, 0), 0x6585u);
    EXPECT_EQ(px(b, 1, 0), 0x1DF8u); // P with 199 on 5-bit channels
    EXPECT_EQ(px(b, 2, 0), 0x6585u);
    EXPECT_EQ(px(b, 3, 0), 0x09FDu); // 255 x 255 / 256 = 254: blended, not copied

    // The mask is never read past its own rows and columns.
    Hold wide(filled(F32, 8, 8, 0xFF000000u));
    wide->fill(mColorSpec(0xFFFFFFFFu), mask, mPoint<short>(2, 0), mPoint<short>(0, 0), mSize<short>(8, 8));
    EXPECT_NE(px(wide, 0, 0), 0xFF000000u);
    EXPECT_EQ(px(wide, 1, 0), 0xFF000000u);
    EXPECT_EQ(px(wide, 0, 1), 0xFF000000u);
}

TEST(GfxFill, ThroughAMaskPerFormatAndPlane)
{
    // Mask 255 under a colour of alpha 101 weighs m = floor(255 x 101 / 256)
    // = 100, so the blends equal the rectangle fill's with alpha 100: P
    // without alpha, W over opaque, Q (with the new alpha) elsewhere.
    struct Case {
        mBitmap::pixelFormat f;
        int planeOrAlpha; // 8/16: plane value or -1; 32: destination A (alpha in use when >= 0)
        std::uint32_t expect;
        int expectPlane;
    };
    std::vector<Case> cases = {
        {F16, -1, 0x41AE, -1},       {F16, 255, 0x3DAE, 255},     {F16, 200, 0x316E, 222}, {F32, -1, 0x00806E76u, -1},
        {F32, 255, 0xFF7F6E75u, -1}, {F32, 200, 0xDE656170u, -1}, {F8, -1, 4, -1},         {F8, 255, 5, 255},
        {F8, 200, 5, 222},
    };
    Qor::mAlphaMap mask(mSize<short>(2, 1), nullptr);
    mask.getData()[0] = 0;
    mask.getData()[1] = 255;
    for (Case const& c : cases) {
        std::uint32_t before;
        mBitmap* b = fillTarget(c.f, c.planeOrAlpha, 2, 1, before);
        Hold h(b);
        b->fill(mColorSpec(0x65000000u | kSrcRGB), mask, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(2, 1));
        std::string n = std::to_string(c.f) + " plane " + std::to_string(c.planeOrAlpha);
        EXPECT_EQ(px(b, 0, 0), before) << n; // mask 0 leaves the pixel
        EXPECT_EQ(px(b, 1, 0), c.expect) << n << std::hex << " got " << px(b, 1, 0);
        EXPECT_EQ(plane(b, 1, 0), c.expectPlane) << n;
        EXPECT_EQ(b->getLockCount(), 0) << n;
    }
}

TEST(GfxFill, ClipAndEmptyBitmaps)
{
    Hold b(filled(F32, 4, 4, 0));
    b->setClip(mRect<short>(1, 1, 2, 2));
    b->fill(mColorSpec(0xFFFFFFFFu), mRect<short>(-10, -10, 100, 100));
    int set = 0;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            set += px(b, x, y) != 0;
    EXPECT_EQ(set, 4);
    EXPECT_EQ(px(b, 1, 1), 0xFFFFFFFFu);

    // A 0 x N bitmap has no pixels: every call does nothing.
    Hold empty(mBitmap::create(mSize<short>(0, 5), F16, nullptr, nullptr, nullptr));
    empty->fill(mColorSpec(0xFFFFFFFFu), mRect<short>(0, 0, 5, 5));
    empty->copyFrom(*b, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(4, 4));
    empty->hLine(0, 0, 5, mColorSpec(0xFFFFFFFFu), 1, nullptr);
    empty->drawLine(mPoint<short>(0, 0), mPoint<short>(5, 3));
    empty->ellipse(mRect<short>(0, 0, 8, 8), nullptr);
    EXPECT_EQ(empty->getData(), nullptr);
}

TEST(GfxDither, WhichBlendsIntoEightBitAreDithered)
{
    // A grey blended over black maps to black without dithering (its key is
    // below the middle of a black-and-white palette); dithered, the error
    // carried along the 16-pixel line turns some pixels white. Kernels and
    // fills dither faint blends (below 64), straight lines strong ones.
    struct Case {
        char const* what;
        int weight;
        bool dithered;
    };
    auto whites = [](mBitmap* b) {
        int n = 0;
        for (int x = 0; x < 16; x++)
            n += px(b, x, 0) == 1;
        return n;
    };
    auto blackLine = [] { return filled(F8, 16, 1, 0, -1, palette({0xFF000000u, 0xFFFFFFFFu})); };
    std::uint32_t grey = 0x808080;
    for (int weight : {32, 63, 64, 128}) {
        bool faint = weight < 64;
        Qor::mRandom::setSeed(4242);
        {
            Hold src(filled(F16, 16, 1, 0x4210, weight));
            Hold dst(blackLine());
            dst->copyFrom(*src, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(16, 1));
            EXPECT_EQ(whites(dst) > 0, faint) << "copyFrom, coverage " << weight;
        }
        {
            Hold dst(blackLine());
            dst->fill(mColorSpec((std::uint32_t(weight) << 24) | grey), mRect<short>(0, 0, 16, 1));
            EXPECT_EQ(whites(dst) > 0, faint) << "fill, alpha " << weight;
        }
        {
            // m = floor(255 x g / 256): g = weight + 1 gives m = weight.
            Qor::mAlphaMap mask(mSize<short>(16, 1), nullptr);
            std::memset(mask.getData(), 255, 16);
            Hold dst(blackLine());
            dst->fill(mColorSpec((std::uint32_t(weight + 1) << 24) | grey), mask, mPoint<short>(0, 0),
                      mPoint<short>(0, 0), mSize<short>(16, 1));
            EXPECT_EQ(whites(dst) > 0, weight <= 63) << "mask fill, weight " << weight;
        }
        {
            Hold dst(blackLine());
            dst->hLine(0, 0, 16, mColorSpec((std::uint32_t(weight) << 24) | grey), 1, nullptr);
            EXPECT_EQ(whites(dst) > 0, !faint) << "hLine, alpha " << weight;
        }
    }
}

} // namespace gfxKernels_test_unit
