// Framed dialogs: the content where it was asked for under each theme, the
// frame layer's shadow margins under the composite theme, anchoring,
// keeping on screen, dragging by the title and the close box.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "compThemeKit.h"
#include "ctlKit.h"
#include "mCompTheme.h"
#include "mButton.h"
#include "mDialog2.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace ctlDialog2_test_unit {

using namespace ctltest;
using Qor::mCompTheme;
using Qor::mDialog2;
using themekit::archive;

namespace {

::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_dialog2"));

// Edge pictures with a transparent shadow: 2 columns left of the opaque
// border, 3 right of it, 4 rows below it, 5 above the title's.
archive shadowed()
{
    archive a(192);
    a.withHeader(themekit::header()).withFonts();
    auto opaqueFrom = [](int x0, int x1, int y0, int y1) {
        return [=](int x, int y) -> unsigned char { return x >= x0 && x < x1 && y >= y0 && y < y1 ? 255 : 0; };
    };
    a.set(3, themekit::picture(6, 6, opaqueFrom(2, 6, 0, 6)));
    a.set(7, themekit::picture(8, 6, opaqueFrom(0, 5, 0, 6)));
    a.set(5, themekit::picture(6, 7, opaqueFrom(0, 6, 0, 3)));
    a.set(0, themekit::picture(6, 20, opaqueFrom(0, 6, 5, 20)));
    a.set(9, themekit::picture(6, 6, opaqueFrom(0, 6, 0, 6)));
    a.set(184, themekit::picture(10, 10));
    a.set(181, themekit::picture(10, 10));
    // Push-button caps with a transparent top-left pixel (a rounded corner).
    for (int i = 0; i < 4; i++)
        a.set(13 + 3 * i, themekit::picture(4, 20, [](int x, int y) -> unsigned char { return x + y == 0 ? 0 : 255; }));
    return a;
}

struct framedDlg : mDialog2 {
    framedDlg(mRect<short> r, std::uint32_t attr, Qor::mTheme* th) : mDialog2(1, 0, r, "", attr, th) {}
    bool handleCtlEvent(mLayer* ctl, int code) override { return mLayer::handleCtlEvent(ctl, code); }
};

struct Dialog2 : DisplayTest {
    void SetUp() override
    {
        DisplayTest::SetUp();
        disp.setSize(mSize<short>(640, 480));
        Qor::mSuitCase* sc = shadowed().open();
        theme = mCompTheme::create(sc);
    }
    void TearDown() override
    {
        DisplayTest::TearDown();
        theme->release();
    }
    mCompTheme* theme = nullptr;
};

TEST_F(Dialog2, ContentWhereAskedUnderEveryTheme)
{
    for (Qor::mTheme* th : {static_cast<Qor::mTheme*>(theme), mCtl::stdTheme}) {
        auto* d = new framedDlg(R(100, 80, 300, 200), 0, th);
        mPoint<short> at = d->getPosition();
        d->parentToDisplay(at);
        EXPECT_EQ(at, mPoint<short>(100, 80));
        EXPECT_EQ(d->getContentSize(), mSize<short>(300, 200));
        mPoint<short> v = d->getFramePos(true), w = d->getFramePos(false);
        Qor::mInset<short> m = d->frameMargins();
        EXPECT_EQ(v.x - w.x, m.left);
        EXPECT_EQ(v.y - w.y, m.top);
        int const want[2][4] = {{2, 5, 3, 4}, {0, 0, 0, 0}};
        int const* w4 = want[th == theme ? 0 : 1];
        EXPECT_EQ(m.left, w4[0]);
        EXPECT_EQ(m.top, w4[1]);
        EXPECT_EQ(m.right, w4[2]);
        EXPECT_EQ(m.bottom, w4[3]);
        delete d;
    }
}

TEST_F(Dialog2, SmallTitleWithNoTitleTakesTheSmallTitleMargin)
{
    auto* d = new framedDlg(R(10, 10, 100, 60), 0x40 | 0x4, theme);
    EXPECT_EQ(d->frameMargins().top, theme->getSmallTitleMargin());
    delete d;
}

TEST_F(Dialog2, AnchorsAndKeepingOnThePort)
{
    auto* d = new framedDlg(R(100, 80, 300, 200), 0, theme);
    d->anchorToBounds(1 | 2, R(20, 30, 400, 100), true);
    EXPECT_EQ(d->getFrameBounds(true).x, 20);
    EXPECT_EQ(d->getFrameBounds(true).width, 400);
    d->anchorToBounds(0, R(0, 0, 100, 100), true);
    mRect<short> v = d->getFrameBounds(true);
    EXPECT_EQ(v.x, (100 - v.width) / 2);
    EXPECT_LT(v.x, 0);

    // Taller than the port: the bottom wins unless the frame would go above 0.
    d->setFrameSize(mSize<short>(200, 600), true);
    d->setFramePos(mPoint<short>(10, 10), true);
    d->keepOnPort(Qor::mInset<short>(), true);
    EXPECT_EQ(d->getFramePos(false).y, 0);
    d->setFrameSize(mSize<short>(200, 300), true);
    d->setFramePos(mPoint<short>(10, 400), true);
    d->keepOnPort(Qor::mInset<short>(), true);
    mRect<short> port = disp.getPortRect();
    EXPECT_EQ(d->getFrameBounds(true).bottom(), port.height);
    delete d;
}

TEST_F(Dialog2, DragByTheTitleAndCloseBox)
{
    auto* d = new framedDlg(R(100, 80, 300, 200), 0x80, theme);
    d->setVisible(true);
    disp.redraw();
    ctlSpy spy;
    mPoint<short> f = d->getFramePos(false);
    // A press on the title (below its transparent top rows) drags.
    mouse(disp, Qor::mMouseEvent::meLeftDown, f.x + 40, f.y + 10);
    mouse(disp, Qor::mMouseEvent::meMove, f.x + 60, f.y + 30);
    mouse(disp, Qor::mMouseEvent::meLeftUp, f.x + 60, f.y + 30);
    EXPECT_EQ(d->getFramePos(false), mPoint<short>(f.x + 20, f.y + 20));
    disp.redraw();
    // The close box: press and release inside it gives code 2.
    f = d->getFramePos(false);
    auto* rec = dynamic_cast<Qor::compDlgThemeData*>(d->getThemeData());
    ASSERT_NE(rec, nullptr);
    ASSERT_FALSE(rec->closeRect.isEmpty());
    int cx = f.x + rec->closeRect.x + 2, cy = f.y + rec->closeRect.y + 2;
    mouse(disp, Qor::mMouseEvent::meLeftDown, cx, cy);
    mouse(disp, Qor::mMouseEvent::meLeftUp, cx, cy);
    ASSERT_FALSE(spy.events.empty());
    EXPECT_EQ(spy.events.back(), "1 2");
    delete d;
}

// In the standard theme the title bar and the borders lie on the frame
// layer outside the content: the title drags, the left border resizes.
TEST_F(Dialog2, StandardThemeTitleDragsAndBorderResizes)
{
    auto* d = new framedDlg(R(100, 80, 300, 200), 0x10, mCtl::stdTheme);
    d->setVisible(true);
    disp.redraw();
    mRect<short> f = d->getFrameBounds(false);
    ASSERT_GT(d->getInsets().top, 6);
    EXPECT_EQ(d->internalHitTest(mPoint<short>(40, 6)), 6);
    EXPECT_EQ(d->internalHitTest(mPoint<short>(1, 100)), 14);
    EXPECT_EQ(d->internalHitTest(mPoint<short>(static_cast<short>(f.width + 1), 100)), 0);

    mouse(disp, Qor::mMouseEvent::meLeftDown, f.x + 40, f.y + 6);
    mouse(disp, Qor::mMouseEvent::meMove, f.x + 60, f.y + 26);
    mouse(disp, Qor::mMouseEvent::meLeftUp, f.x + 60, f.y + 26);
    EXPECT_EQ(d->getFramePos(false), mPoint<short>(f.x + 20, f.y + 20));

    f = d->getFrameBounds(false);
    mouse(disp, Qor::mMouseEvent::meLeftDown, f.x + 1, f.y + 100);
    mouse(disp, Qor::mMouseEvent::meMove, f.x - 9, f.y + 100);
    mouse(disp, Qor::mMouseEvent::meLeftUp, f.x - 9, f.y + 100);
    EXPECT_EQ(d->getFrameBounds(false), R(f.x - 10, f.y, f.width + 10, f.height));
    EXPECT_EQ(d->getContentSize().width, 310);
    delete d;
}

TEST_F(Dialog2, ResizeByTheEdgeStripAndButtonCornersAndReturn)
{
    auto* d = new framedDlg(R(100, 80, 300, 200), 0x10, theme);
    auto* ok = new Qor::mPushButton(5, d, 0, R(20, 20, 60, 20), "OK", mCtl::caTabStop, theme);
    d->setVisible(true);
    d->setFocus(ok);
    disp.redraw();
    ctlSpy spy;

    // The bottom edge strip resizes the visible frame.
    mRect<short> f = d->getFrameBounds(false);
    int y = f.bottom() - 5; // inside the bottom inset, above its shadow half
    mouse(disp, Qor::mMouseEvent::meLeftDown, f.x + 150, y);
    mouse(disp, Qor::mMouseEvent::meMove, f.x + 150, y + 30);
    mouse(disp, Qor::mMouseEvent::meLeftUp, f.x + 150, y + 30);
    EXPECT_EQ(d->getFrameBounds(false).height, f.height + 30);
    EXPECT_EQ(d->getContentSize().height, 230);
    disp.redraw();

    // The button's transparent corner pixel misses; one pixel in hits.
    EXPECT_EQ(ok->internalHitTest(ok->getPosition()), 0);
    EXPECT_EQ(ok->internalHitTest(mPoint<short>(static_cast<short>(ok->getPosition().x + 1),
                                                static_cast<short>(ok->getPosition().y + 1))),
              1);

    // Return shows the focused button pressed until the key comes up.
    spy.events.clear();
    key(disp, Qor::mKbdEvent::vkReturn, true);
    EXPECT_TRUE(ok->isSelected());
    key(disp, Qor::mKbdEvent::vkReturn, false);
    EXPECT_FALSE(ok->isSelected());
    ASSERT_FALSE(spy.events.empty());
    EXPECT_EQ(spy.events.back(), "5 2");
    delete d;
}

} // namespace

} // namespace ctlDialog2_test_unit
