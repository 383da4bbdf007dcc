// Graphics inside a running application: the application palette stands in
// for indexed bitmaps without their own, and bitmap locks are counted.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "../macbMap.h"
#include "gfxTestKit.h"
#include "mApp.h"
#include "mColor.h"
#include "sourceEnvironment.h"

namespace gfxApp_test_unit {

using namespace gfxtest;
using Qor::mApp;
using Qor::mColorSpec;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_app"));

// Sets the application palette for one test and restores the old one.
struct AppPalette {
    mPal8* pal;
    mPal8* old;
    explicit AppPalette(mPal8* p) : pal(p), old(mApp::app->setAppPalette(p)) {}
    ~AppPalette()
    {
        mApp::app->setAppPalette(old);
        delete pal;
    }
};
} // namespace

TEST(GfxApp, IndexedBitmapsWithoutPaletteUseTheApplicationPalette)
{
    AppPalette ap(palette({0xFF000000u, 0xFFFFFFFFu, 0xFF1080F0u}));
    Hold b(filled(mBitmap::pf8Bit, 2, 1, 2));
    EXPECT_EQ(b->getEffectivePalette(), ap.pal);
    EXPECT_EQ(uint32_t(b->getPixel(mPoint<short>(0, 0))), 0xFF1080F0u);

    // As a source (8 -> 32) and as a destination (32 -> 8).
    Hold wide(filled(mBitmap::pf32Bit, 2, 1, 0));
    wide->copyFrom(*b, mPoint<short>(0, 0), mPoint<short>(0, 0), mSize<short>(2, 1));
    EXPECT_EQ(px(wide, 1, 0), 0xFF1080F0u);
    Hold white(filled(mBitmap::pf32Bit, 1, 1, 0xFFFFFFFFu));
    b->copyFrom(*white, mPoint<short>(0, 0), mPoint<short>(1, 0), mSize<short>(1, 1));
    EXPECT_EQ(px(b, 1, 0), 1u);
    b->fill(mColorSpec(0xFF000000u), mRect<short>(0, 0, 1, 1));
    EXPECT_EQ(px(b, 0, 0), 0u);

    // A copy of a bitmap that shows the application palette gets no palette
    // of its own; one with its own palette gets a copy.
    Hold copy(mBitmap::create(*b));
    EXPECT_EQ(copy->getPalette(), nullptr);
    Hold own(filled(mBitmap::pf8Bit, 1, 1, 0, -1, palette({0xFF00FF00u})));
    Hold ownCopy(mBitmap::create(*own));
    ASSERT_NE(ownCopy->getPalette(), nullptr);
    EXPECT_NE(ownCopy->getPalette(), own->getPalette());
}

TEST(GfxApp, LockedBitmapsAreCounted)
{
    int before = mApp::app->lockedBitmaps;
    auto* b = static_cast<Qor::macbMap*>(filled(mBitmap::pf16Bit, 4, 4, 0));
    b->lockForUpdate();
    EXPECT_EQ(mApp::app->lockedBitmaps, before + 1);
    b->fill(mColorSpec(0xFFFFFFFFu), mRect<short>(0, 0, 4, 4));
    EXPECT_EQ(mApp::app->lockedBitmaps, before + 1);
    b->unlockFromUpdate();
    EXPECT_EQ(mApp::app->lockedBitmaps, before);
    b->drawLine(mPoint<short>(0, 0), mPoint<short>(3, 2));
    EXPECT_EQ(mApp::app->lockedBitmaps, before);
    b->release();
}

} // namespace gfxApp_test_unit
