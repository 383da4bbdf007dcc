// The video layer with a plug-in: this program runs from a folder of its
// own whose PlugIns/ holds a stand-in "QorSmk", so only it finds one.
#include <gtest/gtest.h>

#include "mBitmap.h"
#include "mSmk.h"
#include "testApp.h"
#include "sourceEnvironment.h"

namespace videoPlugin_test_unit {

// Its suite brings the framework application up itself.
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using namespace Qor;

class VideoPlugin : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app.start("videoplugin", "videoplugin", true); }
    static void TearDownTestSuite() { app.stop(); }
    static inline testkit::TestApp app;
};

TEST_F(VideoPlugin, ThePluginsLayerDrawsItsFrame)
{
    ASSERT_NE(mApp::app->getCapFlags() & mApp::capVideoPlugin, 0);
    std::string clip = app.home + "/clip.txt";
    testkit::writeFile(clip, "3 2 ff8000");
    mCompLayer root(1, mRect<short>(0, 0, 10, 10));
    mSmk* video = mSmk::create(clip.c_str(), 9, &root, mPoint<short>(4, 5), 3);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->getParent(), &root);
    EXPECT_EQ(video->getId(), 9u);
    EXPECT_EQ(video->getSize().width, 3);
    mBitmap* target = mBitmap::create(mSize<short>(10, 10), mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    video->internalUpdate(*target, mPoint<short>(0, 0), mRect<short>(0, 0, 10, 10));
    EXPECT_EQ(target->getPixel(mPoint<short>(4, 5)).value, 0xFFFF8000u);
    EXPECT_EQ(target->getPixel(mPoint<short>(6, 6)).value, 0xFFFF8000u);
    EXPECT_EQ(target->getPixel(mPoint<short>(7, 6)).value, 0xFF000000u);
    EXPECT_EQ(target->getPixel(mPoint<short>(4, 7)).value, 0xFF000000u);
    target->release();

    std::string bad = app.home + "/bad.txt";
    testkit::writeFile(bad, "garbage");
    EXPECT_EQ(mSmk::create(bad.c_str(), 10, nullptr, mPoint<short>(0, 0), 0), nullptr); // the plug-in declines
    EXPECT_EQ(mSmk::create("/no/such/file", 11, nullptr, mPoint<short>(0, 0), 0), nullptr);
    mApp::app->clearCapFlags(mApp::capVideoPlugin);
    EXPECT_EQ(mSmk::create(clip.c_str(), 12, nullptr, mPoint<short>(0, 0), 0), nullptr);
    mApp::app->setCapFlags(mApp::capVideoPlugin);
}

} // namespace

} // namespace videoPlugin_test_unit
