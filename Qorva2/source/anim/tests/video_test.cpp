// The video layer without the plug-in (no test program beside this one
// finds "QorSmk"): every request yields no layer; a layer class of the
// plug-in's kind keeps its own size and draws its frame at its position.
#include <gtest/gtest.h>

#include "mBitmap.h"
#include "mSmk.h"
#include "testApp.h"
#include "sourceEnvironment.h"

namespace video_test_unit {

// Its suite brings the framework application up itself.
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using namespace Qor;

class stillVideo : public mSmk {
public:
    stillVideo(mBitmap* picture, mPoint<short> at) : mSmk(7, nullptr, at, 0)
    {
        setFrame(picture);
        size = picture->getSize();
    }
    void advanceFrame() override {}
};

class Video : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app.start("videotest", "videotest", true); }
    static void TearDownTestSuite() { app.stop(); }
    static inline testkit::TestApp app;
};

TEST_F(Video, WithoutThePluginEveryRequestGivesNoLayer)
{
    ASSERT_EQ(mApp::app->getCapFlags() & mApp::capVideoPlugin, 0);
    std::string existing = app.home + "/clip.smk";
    testkit::writeFile(existing, "not a video");
    EXPECT_EQ(mSmk::create(existing.c_str(), 1, nullptr, mPoint<short>(0, 0), 0), nullptr);
    EXPECT_EQ(mSmk::create("/no/such/clip.smk", 1, nullptr, mPoint<short>(0, 0), 0), nullptr);
}

TEST_F(Video, KeepsItsSizeAndDrawsItsFrameAtItsPosition)
{
    mBitmap* picture = mBitmap::create(mSize<short>(3, 2), mColorSpec(0xFF123456u), mBitmap::pf32Bit, nullptr);
    stillVideo video(picture, mPoint<short>(2, 1));
    picture->release();
    EXPECT_EQ(video.getType(), mLayer::ltVideo);
    EXPECT_FALSE(video.isVisible());
    video.setSize(mSize<short>(50, 50));
    EXPECT_EQ(video.getSize().width, 3);
    EXPECT_EQ(video.getSize().height, 2);
    mBitmap* target = mBitmap::create(mSize<short>(8, 8), mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    video.internalUpdate(*target, mPoint<short>(1, 1), mRect<short>(0, 0, 8, 8));
    for (short y = 0; y < 8; y++)
        for (short x = 0; x < 8; x++) {
            bool inside = x >= 3 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(target->getPixel(mPoint<short>(x, y)).value, inside ? 0xFF123456u : 0xFF000000u) << x << "," << y;
        }
    target->release();
}

} // namespace

} // namespace video_test_unit
