// Archives inside a running application: relative paths, the application
// palette for indexed pictures without their own, and locked-bitmap counting.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "coreTestApp.h"
#include "mBitmap.h"
#include "mError.h"
#include "mPal8.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace mSuitCaseApp_test_unit {

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "suitcase_app"));
} // namespace

TEST(SuitCaseApp, RelativeArchiveGoesToPreferences)
{
    {
        Qor::mSuitCasePacker p("Archives/rel.sui");
        p.add("abc", 3, Qor::tocEntry::rawData);
        p.setVersion(4);
        p.finish();
    }
    std::ifstream f(coretest::prefsPath("Archives/rel.sui"), std::ios::binary);
    EXPECT_TRUE(f.good());
    // The reader gets the same relative name as the packer and must resolve it to the same file in
    // the preferences folder.
    std::unique_ptr<Qor::mSuitCase> a(new Qor::mSuitCase("Archives/rel.sui"));
    EXPECT_EQ(a->getVersion(), 4u);
    EXPECT_EQ(a->count, 1);
}

TEST(SuitCaseApp, IndexedPictureWithoutPaletteUsesTheApplicationPalette)
{
    uint32_t colours[256];
    // Entry i is opaque with i in bits 16 to 23, so entry 255 is 0xFFFF0000. All entries differ,
    // which sets this palette apart from a default one.
    for (uint32_t i = 0; i < 256; i++)
        colours[i] = 0xFF000000u | (i << 16);
    Qor::mPal8* appPalette = Qor::mPal8::create(colours, false);
    Qor::mPal8* previous = Qor::mApp::app->setAppPalette(appPalette);
    auto* px = new unsigned char[2]{1, 255};
    Qor::mBitmap* b = Qor::mBitmap::create(Qor::mSize<short>(2, 1), Qor::mBitmap::pf8Bit, nullptr, px, nullptr);
    {
        // There is no finish() call here; the archive has to be complete once the packer goes out
        // of scope, before it is opened below.
        Qor::mSuitCasePacker p("pal8.sui");
        p.add(b);
    }
    b->release();
    // The previous palette is back before loading, so the colours found in the loaded picture must
    // come from the archive.
    Qor::mApp::app->setAppPalette(previous);
    std::unique_ptr<Qor::mSuitCase> a(new Qor::mSuitCase("pal8.sui"));
    Qor::mBitmap* back = a->loadBitmap(0, false);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->getPalette());
    // 512 bytes cover 256 entries of two bytes each.
    EXPECT_EQ(std::memcmp(back->getPalette()->getIx2rgb16(), appPalette->getIx2rgb16(), 512), 0);
    EXPECT_EQ(static_cast<unsigned char const*>(back->getData())[1], 255);
    back->release();
    // Deleted last, because the comparison above still reads it.
    delete appPalette;
}

TEST(SuitCaseApp, LockedBitmapsAreCounted)
{
    Qor::mBitmap* b = Qor::mBitmap::create(Qor::mSize<short>(2, 2), Qor::mBitmap::pf16Bit, nullptr, nullptr, nullptr);
    int32_t before = Qor::mApp::app->lockedBitmaps;
    void* p1 = b->lockData();
    // Locks nest, but the application counts locked bitmaps, not locks. Two locks on one bitmap
    // raise the counter by one, and only the second unlock lowers it again.
    void* p2 = b->lockData();
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(Qor::mApp::app->lockedBitmaps, before + 1);
    b->unlockData();
    EXPECT_EQ(Qor::mApp::app->lockedBitmaps, before + 1);
    b->unlockData();
    EXPECT_EQ(Qor::mApp::app->lockedBitmaps, before);
    b->unlockData(); // an extra unlock changes nothing
    EXPECT_EQ(Qor::mApp::app->lockedBitmaps, before);
    b->release();
}

} // namespace mSuitCaseApp_test_unit
