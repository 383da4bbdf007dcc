// Sprites and the special leaf layers: sizes, pending show, transforms
// coming and going, pixel hit tests, purge and reload, alpha and mask layers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../core/tests/coreTestApp.h"
#include "gfxLayerKit.h"
#include "gfxTestKit.h"
#include "mAlphaMap.h"
#include "mError.h"
#include "mMemory.h"
#include "mSprite.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace gfxSprite_test_unit {

using namespace layertest;
using gfxtest::filled;
using gfxtest::Hold;
using Qor::mAlphaLayer;
using Qor::mAlphaMap;
using Qor::mError;
using Qor::mMaskLayer;
using Qor::mPurgeSprite;
using Qor::mSprite;
using Qor::mSuitCase;
using Qor::mSuitCasePacker;
using Qor::tocEntry;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_sprite"));

using Sprites = DisplayTest;

// Tests keep the returned string in a local, so that the packer that writes the archive and the
// reader that opens it afterwards use the same path.
std::string archivePath(char const* name)
{
    return coretest::home() + "/" + name;
}
} // namespace

TEST_F(Sprites, SizeIsLimitedToTheBitmapBeyondTheSourceOrigin)
{
    Hold b(filled(mBitmap::pf16Bit, 64, 64, 0x1234));
    mRect<short> part = R(10, 10, 20, 20);
    mSprite s(1, b, &part);
    EXPECT_EQ(s.getSize(), mSize<short>(20, 20));
    // The source rectangle starts at (10, 10) in a 64 x 64 bitmap, which leaves 64 - 10 = 54
    // pixels each way. The size asked for is cut to that, and the source rectangle grows along
    // with it, beyond the 20 x 20 it began with.
    s.setSize(mSize<short>(1000, 1000));
    EXPECT_EQ(s.getSize(), mSize<short>(54, 54));
    EXPECT_EQ(s.getSourceRect(), R(10, 10, 54, 54));
    mSprite empty(2, nullptr, nullptr);
    empty.setSize(mSize<short>(5, 5));
    EXPECT_EQ(empty.getSize(), mSize<short>(5, 5)) << "without bitmap only the field";
}

TEST_F(Sprites, ShowingWithoutABitmapWaitsForOne)
{
    Hold b(filled(mBitmap::pf16Bit, 8, 8, 0x1234));
    auto* s = new mSprite(1, nullptr, nullptr);
    s->setParent(&disp);
    // Without a picture the request to show is kept as pending. The next setBitmap with a real
    // bitmap then makes the sprite visible, with no second call to setVisible.
    s->setVisible(true);
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(s->isShowPending());
    s->setBitmap(b, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getSize(), mSize<short>(8, 8));

    s->setBitmap(nullptr, nullptr);
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(s->isShowPending()) << "remembers that it was shown";
    s->setBitmap(b, nullptr);
    EXPECT_TRUE(s->isVisible());
    // One reference belongs to the Hold and one to the sprite. Taking the bitmap away and setting
    // it again must not leave an extra one behind, and deleting the sprite brings the count back
    // to 1.
    EXPECT_EQ(b->getRefCount(), 2);
    delete s;
    EXPECT_EQ(b->getRefCount(), 1);
}

// The steps run in order on one sprite, so each starts from what the one before left. The
// transform must go as soon as scale and angle together amount to nothing, and stay while either
// still counts.
TEST_F(Sprites, IdentityTransformsAreDropped)
{
    Hold b(filled(mBitmap::pf16Bit, 10, 10, 0x1234));
    mSprite s(1, b, nullptr);
    struct Step {
        void (*apply)(mSprite&);
        bool transformed;
        // Angles add up and are kept from 0 up to 360: 90 + 270 gives 0, -90 is stored as 270, and
        // 270 + 450 = 720 gives 0 again. Near the end the scale returns to 1 through 3 x 1/3, but
        // the 10 degrees keep the transform alive until the last step takes them off.
        double angle;
    } const steps[] = {
        {[](mSprite& x) { x.rotate(90); }, true, 90},
        {[](mSprite& x) { x.rotate(270); }, false, 0},
        {[](mSprite& x) { x.setScale(mPoint<double>(2, 2)); }, true, 0},
        {[](mSprite& x) { x.setScale(mPoint<double>(1, 1)); }, false, 0},
        {[](mSprite& x) { x.setRotation(-90); }, true, 270},
        {[](mSprite& x) { x.rotate(450); }, false, 0},
        {[](mSprite& x) { x.setScaleRotation(mPoint<double>(1, 1), 720); }, false, 0},
        {[](mSprite& x) { x.scaleRotate(mPoint<double>(3, 1), 10); }, true, 10},
        {[](mSprite& x) { x.scale(mPoint<double>(1.0 / 3, 1)); }, true, 10},
        {[](mSprite& x) { x.rotate(-10); }, false, 0},
    };
    int i = 0;
    for (Step const& st : steps) {
        st.apply(s);
        EXPECT_EQ(s.getTransform() != nullptr, st.transformed) << "step " << i;
        // A tolerance is used because the angle is the result of floating-point sums.
        EXPECT_NEAR(s.getRotation(), st.angle, 1e-9) << "step " << i;
        ++i;
    }
    EXPECT_EQ(s.getScale(), mPoint<double>(1, 1));
}

TEST_F(Sprites, PositionStaysWhatWasSetWhileTransformed)
{
    Hold b(filled(mBitmap::pf16Bit, 10, 10, 0x1234));
    auto* s = add(new mSprite(1, b, nullptr));
    s->rotate(45);
    s->setPosition(mPoint<short>(30, 20));
    EXPECT_EQ(s->getPosition(), mPoint<short>(30, 20));
    // The 13 x 14 picture's offset was (-1, -2): unturned, the sprite keeps
    // its centre.
    s->rotate(-45);
    // Taking the offset away again gives 30 - (-1) = 31 and 20 - (-2) = 22. The next turn by 45
    // degrees adds it back and returns to (30, 20), so repeated turns do not make the sprite
    // wander.
    EXPECT_EQ(s->getPosition(), mPoint<short>(31, 22));
    s->rotate(45);
    EXPECT_EQ(s->getPosition(), mPoint<short>(30, 20));
}

TEST_F(Sprites, ClicksOnTransparentPixelsPassToTheLayerBelow)
{
    auto* below = add(new paintLayer(1, R(0, 0, 40, 40), 0xFFFFFFFFu));
    struct Case {
        char const* name;
        mBitmap* bitmap;
        bool hitsOpaque;
    };
    // Pixel (0,0) is see-through, pixel (1,0) is solid in every case.
    Hold p16(filled(mBitmap::pf16Bit, 2, 1, 0x7C00));
    // The top bit of a 16-bit pixel marks it as see-through when there is no alpha plane.
    reinterpret_cast<std::uint16_t*>(p16->getData())[0] = 0x8000;
    Hold p16plane(filled(mBitmap::pf16Bit, 2, 1, 0x7C00, 255));
    gfxtest::setPlane(p16plane, 0, 0, 0);
    // The last argument puts alpha in use; without it the zero alpha byte written below would not
    // count, as the opaque32 case shows.
    Hold p32(filled(mBitmap::pf32Bit, 2, 1, 0xFF00FF00u, 1));
    reinterpret_cast<std::uint32_t*>(p32->getData())[0] = 0x00FFFFFFu;
    // Transparency comes from the palette here: index 0 has alpha 0 and index 1 is opaque red.
    Hold p8(filled(mBitmap::pf8Bit, 2, 1, 1, -1, gfxtest::palette({0x00000000u, 0xFFFF0000u})));
    reinterpret_cast<unsigned char*>(p8->getData())[0] = 0;
    Case const cases[] = {{"16-bit transparent bit", p16, true},
                          {"16-bit alpha plane", p16plane, true},
                          {"32-bit alpha", p32, true},
                          {"8-bit palette", p8, true}};
    for (Case const& c : cases) {
        auto* s = add(new mSprite(2, c.bitmap, nullptr));
        // Puts bitmap pixel (0, 0) at display point (10, 10) and pixel (1, 0) at (11, 10), the two
        // points probed next.
        s->setPosition(mPoint<short>(10, 10));
        EXPECT_EQ(disp.findLayer(mPoint<short>(10, 10)), below) << c.name;
        EXPECT_EQ(disp.findLayer(mPoint<short>(11, 10)), s) << c.name;
        // The event carries the layer that findLayer chose, so this follows a click through to the
        // journal, where layer 1 must be the one that reports it.
        disp.handleMouse(mMouseEvent(mMouseEvent::meLeftDown, Qor::mEvent::mbLeft, Qor::mEvent::kqNone, 10, 10, false,
                                     disp.findLayer(mPoint<short>(10, 10))));
        EXPECT_EQ(journal().front(), "mouse 1 1") << c.name;
        // The journal and the sprite must both go before the next case: an old entry would stay at
        // the front, and an old sprite would still cover the probed points.
        journal().clear();
        delete s;
    }
    Hold opaque32(filled(mBitmap::pf32Bit, 2, 1, 0x00000000u, 0));
    auto* s = add(new mSprite(3, opaque32, nullptr));
    EXPECT_EQ(disp.findLayer(mPoint<short>(0, 0)), s) << "32-bit without alpha: every pixel hits";
}

// A picture shows nothing only when every pixel is see-through by its
// format's rule: pixel (0,0) see-through and (1,0) solid shows something;
// (1,0) made see-through too, nothing. A 32-bit picture without alpha in
// use shows every pixel, whatever their alpha bytes.
TEST_F(Sprites, APictureShowsNothingOnlyWhenEveryPixelIsSeeThrough)
{
    Hold p16(filled(mBitmap::pf16Bit, 2, 1, 0x7C00));
    Hold p16plane(filled(mBitmap::pf16Bit, 2, 1, 0x7C00, 255));
    Hold p32(filled(mBitmap::pf32Bit, 2, 1, 0xFF00FF00u, 1));
    Hold p8(filled(mBitmap::pf8Bit, 2, 1, 1, -1, gfxtest::palette({0x00000000u, 0xFFFF0000u})));
    // Each helper makes one pixel see-through in the way its own format knows. They capture
    // nothing, so they convert to the plain function pointer in the table.
    auto clear16 = [](mBitmap* b, int x) { reinterpret_cast<std::uint16_t*>(b->getData())[x] = 0x8000; };
    auto clearPlane = [](mBitmap* b, int x) { gfxtest::setPlane(b, x, 0, 0); };
    auto clear32 = [](mBitmap* b, int x) { reinterpret_cast<std::uint32_t*>(b->getData())[x] = 0x00FFFFFFu; };
    auto clear8 = [](mBitmap* b, int x) { reinterpret_cast<unsigned char*>(b->getData())[x] = 0; };
    struct Case {
        char const* name;
        mBitmap* bitmap;
        void (*clear)(mBitmap*, int);
    };
    Case const cases[] = {{"16-bit transparent bit", p16, clear16},
                          {"16-bit alpha plane", p16plane, clearPlane},
                          {"32-bit alpha", p32, clear32},
                          {"8-bit palette", p8, clear8}};
    for (Case const& c : cases) {
        // The order matters: one pixel is cleared and the other still shows, then the second is
        // cleared and nothing is left. Clearing both at once would miss a check that looks at the
        // first pixel alone.
        c.clear(c.bitmap, 0);
        EXPECT_FALSE(c.bitmap->shownAt(0, 0)) << c.name;
        EXPECT_TRUE(c.bitmap->shownAt(1, 0)) << c.name;
        EXPECT_FALSE(c.bitmap->shownAt(2, 0)) << c.name << ": outside the picture";
        EXPECT_FALSE(c.bitmap->showsNothing()) << c.name;
        c.clear(c.bitmap, 1);
        EXPECT_TRUE(c.bitmap->showsNothing()) << c.name;
    }
    Hold opaque32(filled(mBitmap::pf32Bit, 2, 1, 0x00000000u, 0));
    EXPECT_FALSE(opaque32->showsNothing()) << "32-bit without alpha";
}

TEST_F(Sprites, DrawsItsSourceRectangleAtItsPosition)
{
    Hold b(filled(mBitmap::pf32Bit, 4, 4, 0xFF0000FFu));
    // Row 1, column 1 of a bitmap whose rows are four 32-bit pixels long. This is the first pixel
    // of the source rectangle, so it must land exactly on the sprite's position.
    reinterpret_cast<std::uint32_t*>(b->getData())[1 * 4 + 1] = 0xFFFF0000u;
    mRect<short> part = R(1, 1, 2, 2);
    auto* s = add(new mSprite(1, b, &part));
    s->setPosition(mPoint<short>(20, 30));
    disp.redraw();
    EXPECT_EQ(disp.pixel(20, 30), 0xFFFF0000u);
    EXPECT_EQ(disp.pixel(21, 31), 0xFF0000FFu);
    // The source rectangle is 2 wide, so x = 22 lies just past the sprite and keeps the black
    // background, although the bitmap itself has further columns.
    EXPECT_EQ(disp.pixel(22, 30), 0xFF000000u);
}

TEST_F(Sprites, AHiddenPurgeSpriteGivesItsPictureUpAndReloadsIt)
{
    // The inner block ends before the file is opened for reading, so the packer has finished and
    // is gone by then.
    std::string path = archivePath("purge.sui");
    {
        mSuitCasePacker p(path.c_str());
        Hold b(filled(mBitmap::pf16Bit, 6, 4, 0x03E0));
        p.add(b.b);
        p.finish();
    }
    Qor::mInputFile file(path.c_str(), false);
    auto* s = new mPurgeSprite(1, file, 0, nullptr);
    ASSERT_NE(mPurgeSprite::memHandler, nullptr);
    s->setParent(&disp);
    s->setVisible(true);
    // The handler answers true when it could free something. A sprite on show keeps its picture;
    // once hidden it gives the picture up once, and a second call finds nothing more.
    EXPECT_FALSE(mPurgeSprite::memHandler->onMemAllocFail()) << "shown on the display: kept";
    s->setVisible(false);
    EXPECT_TRUE(mPurgeSprite::memHandler->onMemAllocFail());
    EXPECT_FALSE(mPurgeSprite::memHandler->onMemAllocFail()) << "nothing left to give";
    // Showing the sprite is what brings the picture back from the archive.
    s->setVisible(true);
    EXPECT_TRUE(s->isVisible());
    ASSERT_NE(s->getBitmap(), nullptr);
    EXPECT_EQ(s->getBitmap()->getSize(), mSize<short>(6, 4));
    disp.redraw();
    EXPECT_EQ(disp.pixel(0, 0), 0xFF00FF00u) << "drawn from the reloaded picture";
    delete s;
    EXPECT_EQ(mPurgeSprite::memHandler, nullptr) << "the last purge sprite takes the handler away";

    // The archive holds a single entry, so number 5 cannot be loaded and the constructor throws.
    // The inner handler checks the message and throws again, because EXPECT_THROW checks just the
    // type.
    EXPECT_THROW(
        {
            try {
                mPurgeSprite bad(2, file, 5, nullptr);
            } catch (mError const& e) {
                EXPECT_STREQ(e.getMessage(), "Unable to create sprite");
                throw;
            }
        },
        mError);
}

TEST_F(Sprites, AlphaLayerPaintsItsColourThroughTheMap)
{
    // Rows of the map are {255, 0} and {128, 255}. The part takes column 1 over both rows, so the
    // layer is 1 x 2 with coverage 0 above 255.
    unsigned char bytes[4] = {255, 0, 128, 255};
    auto* map = new mAlphaMap(mSize<short>(2, 2), bytes);
    mRect<short> part = R(1, 0, 1, 2);
    auto* l = add(new mAlphaLayer(1, map, 0xFFFFFFFFu, &part));
    // The layer holds its own reference, so the test can let go of the map before drawing.
    map->release();
    EXPECT_EQ(l->getSize(), mSize<short>(1, 2));
    l->setPosition(mPoint<short>(5, 5));
    disp.redraw();
    EXPECT_EQ(disp.pixel(5, 5), 0xFF000000u) << "map column 1 row 0 is clear";
    EXPECT_GE(disp.pixel(5, 6) & 0xFF, 0xF0u) << "map column 1 row 1 is solid";
    EXPECT_EQ(disp.pixel(6, 6), 0xFF000000u);
}

TEST_F(Sprites, MaskLayerChecksItsMarkerAndItsSize)
{
    std::string path = archivePath("mask.sui");
    // Builds an entry as a four-character marker, then width and height as 16-bit numbers with the
    // low byte first, then the mask bytes. The zero high bytes limit it to small sizes.
    auto entry = [](char const* marker, int w, int h, int bytes) {
        std::string e(marker, 4);
        e += static_cast<char>(w);
        e += '\0';
        e += static_cast<char>(h);
        e += '\0';
        e += std::string(static_cast<std::size_t>(bytes), '\x7F');
        return e;
    };
    // A good mask, a wrong marker, a mask one byte short of 3 x 2 = 6, and an empty mask of 0 x 0,
    // which is accepted. The order of packing gives the entry numbers used in the cases.
    std::string const entries[] = {entry("MASK", 3, 2, 6), entry("MASQ", 3, 2, 6), entry("MASK", 3, 2, 5),
                                   entry("MASK", 0, 0, 0)};
    {
        mSuitCasePacker p(path.c_str());
        for (auto const& e : entries)
            p.add(e.data(), e.size(), tocEntry::rawData);
        p.finish();
    }
    mSuitCase archive(path.c_str());
    struct Case {
        int entry;
        bool ok;
    } const cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (Case const& c : cases) {
        if (c.ok) {
            mMaskLayer m(1, archive, c.entry, 0xFF000000u, 0xFFFFFFFFu);
            EXPECT_EQ(m.getSize(), mSize<short>()) << "never drawn nor hit";
            if (c.entry == 0) {
                EXPECT_EQ(m.getMaskWidth(), 3);
                EXPECT_EQ(m.getMaskHeight(), 2);
                // Index 5 is the last of the 3 x 2 bytes, so the mask was read to its end.
                EXPECT_EQ(m.getMask()[5], 0x7F);
            }
            continue;
        }
        try {
            mMaskLayer m(1, archive, c.entry, 0, 0);
            // Reached when the constructor did not throw; the short mask must fail with the same
            // message as the wrong marker.
            ADD_FAILURE() << "entry " << c.entry << " accepted";
        } catch (mError const& e) {
            EXPECT_STREQ(e.getMessage(), "Mask Layer bad data marker!") << c.entry;
        }
    }
}

TEST_F(Sprites, ATurnedSpriteDrawsAndHitsItsRenderedPicture)
{
    Hold b(filled(mBitmap::pf16Bit, 10, 10, 0x7C00));
    auto* below = add(new paintLayer(1, R(0, 0, 60, 60), 0xFFFFFFFFu));
    auto* s = add(new mSprite(2, b, nullptr));
    s->rotate(45);
    s->setPosition(mPoint<short>(20, 20));
    EXPECT_EQ(s->getSize(), mSize<short>(13, 14));
    EXPECT_EQ(s->getPosition(), mPoint<short>(20, 20));
    mPoint<short> at = s->getPosition();
    mSize<short> sz = s->getSize();
    EXPECT_EQ(disp.findLayer(mPoint<short>(at.x, at.y)), below) << "the corner is transparent";
    // Half of 13 x 14 is 6 and 7, so the centre probed is (26, 27). It is solid whatever the turn,
    // while the corners of the box lie outside the turned square.
    EXPECT_EQ(disp.findLayer(
                  mPoint<short>(static_cast<short>(at.x + sz.width / 2), static_cast<short>(at.y + sz.height / 2))),
              s);
    disp.redraw();
    EXPECT_EQ(disp.pixel(at.x + sz.width / 2, at.y + sz.height / 2), 0xFFFF0000u);

    // The transform stays although it yields no picture, so the sprite catches no clicks. The
    // redraw at the end has no check of its own: it just has to get through with nothing to draw.
    s->setScale(mPoint<double>(0, 1));
    EXPECT_NE(s->getTransform(), nullptr);
    EXPECT_EQ(disp.findLayer(mPoint<short>(25, 25)), below) << "a zero scale renders nothing";
    disp.redraw();
}

} // namespace gfxSprite_test_unit
