// The bitmap model: factories, copies, alpha planes, state stacks, locks.
#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

#include <cstdio>

#include "../macPal.h"
#include "../macbMap.h"
#include "gfxTestKit.h"
#include "mColor.h"
#include "mError.h"
#include "mFont.h"
#include "mLnStyle.h"

namespace gfxBitmapModel_test_unit {

using namespace gfxtest;
using Qor::mColorSpec;
using Qor::mFont;
using Qor::mLnStyle;

namespace {
constexpr auto F8 = mBitmap::pf8Bit;
constexpr auto F16 = mBitmap::pf16Bit;
constexpr auto F32 = mBitmap::pf32Bit;

// The caller owns the one reference that comes with new and must give it up with release.
// Releasing the strip here drops this function's own reference to it.
mFont* tinyFont()
{
    auto* strip = new mAlphaMap(mSize<short>(1, 2), nullptr);
    auto* offs = new std::uint16_t[2]{0, 1};
    mFont* f = new mFont(strip, 1, 1, offs);
    strip->release();
    return f;
}
} // namespace

TEST(GfxBitmapModel, FilledFactory)
{
    // The pixel column is the raw stored value. 0x801080F0 over zeroes scales each channel by
    // 128/255, so 0x10, 0x80, 0xF0 become 0x08, 0x40, 0x78. In 16 bits the channels drop to 2, 16
    // and 30, which pack to 0x0A1E; alpha 0 keeps those bits and adds bit 15, giving 0x8A1E.
    struct Case {
        mBitmap::pixelFormat f;
        std::uint32_t colour;
        std::uint32_t pixel;
    };
    // The bitmap has alpha; a partial colour blends over the zeroed buffer.
    for (Case c : {Case{F32, 0x801080F0u, 0x80084078u}, Case{F32, 0xFF1080F0u, 0xFF1080F0u},
                   Case{F16, 0xFF1080F0u, 0x0A1E}, Case{F16, 0x001080F0u, 0x8A1E}}) {
        Hold b(mBitmap::create(mSize<short>(3, 2), mColorSpec(c.colour), c.f, nullptr));
        EXPECT_TRUE(b->isAlphaInUse());
        EXPECT_EQ(px(b, 2, 1), c.pixel) << std::hex << c.colour;
    }
    // In an indexed bitmap the stored pixel is a palette index: white matches entry 1.
    Hold p(mBitmap::create(mSize<short>(2, 2), mColorSpec(0xFFFFFFFFu), F8, palette({0xFF000000u, 0xFFFFFFFFu})));
    EXPECT_EQ(px(p, 1, 1), 1u);
    EXPECT_THROW(mBitmap::create(mSize<short>(20000, 2), mColorSpec(0), F32, palette({})), Qor::mError);
}

TEST(GfxBitmapModel, CopiesOwnTheirPaletteAndShareOrCopyThePlane)
{
    Hold src(filled(F8, 2, 2, 1, 90, palette({0xFF000000u, 0xFF102030u})));
    Hold shared(mBitmap::create(*src));
    Hold own(mBitmap::create(*src, true));
    EXPECT_EQ(shared->getAlphaMap(), src->getAlphaMap());
    // One reference belongs to the source and one to the shared copy; the deep copy adds none,
    // because it made a plane of its own.
    EXPECT_EQ(src->getAlphaMap()->getRefCount(), 2);
    EXPECT_NE(own->getAlphaMap(), src->getAlphaMap());
    EXPECT_NE(shared->getPalette(), src->getPalette());
    EXPECT_EQ(uint32_t(shared->getPalette()->getEntry(1)), 0xFF102030u);
    EXPECT_TRUE(shared->isAlphaInUse());
    EXPECT_EQ(px(own, 1, 1), 1u);
    // Changing the shared plane changes both pictures' alpha, not the copy's.
    setPlane(src, 0, 0, 7);
    EXPECT_EQ(plane(shared, 0, 0), 7);
    EXPECT_EQ(plane(own, 0, 0), 90);
    // Sharing stops at the alpha plane: the pixel buffers are separate even then.
    EXPECT_NE(shared->getData(), src->getData());

    // The copy takes the pixel as it stands. Its partial alpha 0x11 is not blended, unlike a fill
    // with the same colour.
    Hold c32(filled(F32, 1, 1, 0x11223344u, 1));
    Hold k32(mBitmap::create(*c32));
    EXPECT_TRUE(k32->isAlphaInUse());
    EXPECT_EQ(px(k32, 0, 0), 0x11223344u);
}

TEST(GfxBitmapModel, AdjustAlpha)
{
    Hold b(filled(F16, 2, 2, 0));
    // A negative factor on a bitmap without a plane does not create one.
    b->adjustAlpha(-1);
    EXPECT_EQ(b->getAlphaMap(), nullptr);
    // The missing plane is created as if it had been opaque: 255 x 0.5 = 127.5, rounded to 128.
    b->adjustAlpha(0.5);
    ASSERT_NE(b->getAlphaMap(), nullptr);
    EXPECT_EQ(b->getAlphaMap()->getRefCount(), 1);
    EXPECT_EQ(plane(b, 1, 1), 128);
    setPlane(b, 0, 0, 200);
    // Results are clamped, not wrapped: 200 x 2 = 400 and 128 x 2 = 256 both end at 255.
    b->adjustAlpha(2);
    EXPECT_EQ(plane(b, 0, 0), 255);
    EXPECT_EQ(plane(b, 1, 1), 255);
    setPlane(b, 0, 0, 101);
    // 101 x 0.5 = 50.5 rounds up to 51.
    b->adjustAlpha(0.5);
    EXPECT_EQ(plane(b, 0, 0), 51);
    // A negative factor leaves an existing plane unchanged instead of clamping it to 0.
    b->adjustAlpha(-0.5);
    EXPECT_EQ(plane(b, 0, 0), 51);
}

TEST(GfxBitmapModel, StacksOfFontsStylesAndClips)
{
    Hold b(filled(F16, 4, 4, 0));
    mFont* f1 = tinyFont();
    mFont* f2 = tinyFont();
    b->pushFont(f1); // no current font and no stack: nothing is pushed
    EXPECT_EQ(b->getFont(), f1);
    EXPECT_EQ(f1->getRefCount(), 2);
    // Now f1 is the current font, so it moves to the stack. Its count stays at 2: the test's
    // reference and the one the bitmap carries over.
    b->pushFont(f2);
    EXPECT_EQ(b->getFont(), f2);
    EXPECT_EQ(f1->getRefCount(), 2); // the pushed font keeps its reference
    b->popFont();
    EXPECT_EQ(b->getFont(), f1);
    EXPECT_EQ(f2->getRefCount(), 1);
    // With the stack empty, a pop still drops the current font and its reference; a further pop
    // changes nothing.
    b->popFont();
    EXPECT_EQ(b->getFont(), nullptr);
    EXPECT_EQ(f1->getRefCount(), 1);
    b->popFont();
    EXPECT_EQ(b->getFont(), nullptr);
    b->setFont(f2);
    // Null is accepted as the new current font, while f2 goes to the stack with the bitmap's
    // reference.
    b->pushFont(nullptr);
    b->pushFont(f1); // stays referenced through the stack until the bitmap goes
    f1->release();

    mLnStyle* s = mLnStyle::create(mLnStyle::dashed, 3, mColorSpec(0xFF123456u), mLnStyle::xorMode);
    EXPECT_EQ(s->getThingType(), 44);
    b->pushLnStyle(s);
    EXPECT_EQ(b->getLnStyle(), s);
    b->popLnStyle();
    EXPECT_EQ(b->getLnStyle(), nullptr);
    // The pop gave back the bitmap's reference, so only the creator's is left.
    EXPECT_EQ(s->getRefCount(), 1);
    // The bitmap takes its own reference, which is why the test can release the style straight
    // away.
    b->setLnStyle(s);
    s->release();

    b->pushClip(mRect<short>(1, 1, 2, 2));
    b->pushClip(mRect<short>(0, 0, 9, 9)); // not intersected with the old clip
    EXPECT_EQ(b->getClip(), mRect<short>(0, 0, 9, 9));
    b->popClip();
    EXPECT_EQ(b->getClip(), mRect<short>(1, 1, 2, 2));
    b->popClip();
    EXPECT_TRUE(b->getClip().isEmpty());
    // A pop without a matching push is harmless and leaves the clip empty.
    b->popClip();
    EXPECT_TRUE(b->getClip().isEmpty());

    b->setPenPos(mPoint<short>(-3, 5));
    // The fine pen position is fixed point with 16 fraction bits, so -3 is held as -196608 and the
    // sign survives.
    EXPECT_EQ(b->getFinePenX(), -3 * 65536);
    EXPECT_EQ(b->getFinePenY(), 5 * 65536);
    // A new bitmap writes opaque black text on a fully transparent background.
    EXPECT_EQ(uint32_t(b->getTextColor()), 0xFF000000u);
    EXPECT_EQ(uint32_t(b->getBackColor()), 0u);
    f2->release(); // the bitmap still holds it on its stack
}

TEST(GfxBitmapModel, UpdateLockBracketsKernelLocks)
{
    // The update lock is a member of the platform class, hence the cast. The raw pointer needs the
    // release at the end.
    auto* b = static_cast<Qor::macbMap*>(filled(F16, 4, 4, 0));
    b->lockForUpdate();
    EXPECT_EQ(b->getLockCount(), 1);
    // Both drawing calls lock the pixels themselves, but inside the bracket the count must stay at
    // 1.
    b->fill(mColorSpec(0xFFFFFFFFu), mRect<short>(0, 0, 4, 4));
    b->hLine(1, 0, 4, mColorSpec(0xFF000000u), 1, nullptr);
    EXPECT_EQ(b->getLockCount(), 1);
    b->unlockFromUpdate();
    // The second unlock has no partner; the count must stop at 0 and not go negative.
    b->unlockFromUpdate();
    EXPECT_EQ(b->getLockCount(), 0);
    EXPECT_EQ(px(b, 0, 0), 0x7FFFu);
    b->release();
}

TEST(GfxBitmapModel, PaletteFile)
{
    char path[] = "/tmp/gfxpalXXXXXX";
    // mkstemp writes the final name into the array, so path cannot be a string literal.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unsigned char bytes[1026] = {};
    // Entry 3 starts at byte 2 + 4 x 3 = 14. Its fourth byte stays 0, yet the entry reads back
    // with alpha 0xFF, since that byte is not used.
    bytes[2 + 4 * 3] = 0x11;
    bytes[2 + 4 * 3 + 1] = 0x22;
    bytes[2 + 4 * 3 + 2] = 0x33;
    ASSERT_EQ(write(fd, bytes, sizeof bytes), 1026);
    close(fd);
    Qor::mPal8* p = new Qor::macPal(path, false);
    EXPECT_EQ(uint32_t(p->getEntry(3)), 0xFF112233u);
    delete p;

    // Any other size is refused, and so is a missing file.
    FILE* f = fopen(path, "ab");
    // One appended byte makes the file 1027 bytes long.
    fputc(0, f);
    fclose(f);
    try {
        Qor::macPal bad(path, false);
        ADD_FAILURE() << "1027 bytes accepted";
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Invalid or missing palette file!");
    }
    unlink(path);
    try {
        Qor::macPal gone(path, false);
        ADD_FAILURE() << "missing file accepted";
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Invalid or missing palette file!");
    }
}

TEST(GfxBitmapModel, PlaneOfAnotherSizeIsNotAttached)
{
    // The kernels would read past a smaller plane.
    auto* small = new mAlphaMap(mSize<short>(2, 2), nullptr);
    Hold b(mBitmap::create(mSize<short>(4, 4), F16, nullptr, nullptr, small));
    EXPECT_EQ(b->getAlphaMap(), nullptr);
    EXPECT_FALSE(b->isAlphaInUse());
    // The refused plane gained no reference, so the test's release is the last one.
    EXPECT_EQ(small->getRefCount(), 1);
    small->release();
    Hold src(filled(F16, 4, 4, 0x1234));
    b->copyFrom(*src, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(4, 4));
    EXPECT_EQ(px(b, 3, 3), 0x1234u);
}

TEST(GfxBitmapModel, EmptyTileAndNegativeOffsets)
{
    // A tile without pixels would never advance: nothing is drawn.
    Hold dst(filled(F32, 8, 8, 0x11111111u));
    Hold none(mBitmap::create(mSize<short>(0, 4), F32, nullptr, nullptr, nullptr));
    dst->tileCopy(*none, mRect<short>(0, 0, 8, 8), mPoint<short>(0, 0));
    EXPECT_EQ(px(dst, 0, 0), 0x11111111u);
    // The call must not leave a clip behind on the destination.
    EXPECT_TRUE(dst->getClip().isEmpty());

    // A negative offset wraps into the tile from the other side.
    Hold tile(filled(F32, 4, 4, 0));
    // Each pixel of the tile's top row carries its own column number; one row is enough because
    // the area drawn below is one pixel high.
    for (int x = 0; x < 4; x++)
        static_cast<std::uint32_t*>(tile->getData())[x] = 0xFF000000u | x;
    dst->tileCopy(*tile, mRect<short>(0, 0, 8, 1), mPoint<short>(-1, 0));
    // With offset -1, x = 0 shows tile column 3, x = 1 shows column 0, and x = 4 shows column 3
    // again.
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(px(dst, x, 0), 0xFF000000u | ((x + 3) % 4)) << x;
}

} // namespace gfxBitmapModel_test_unit
